#pragma once
// One pile of cards, owning them bottom first.
#include <memory>
#include <optional>
#include <string>

#include "table/Card.h"
#include "table/CardMove.h"
#include "table/ListPos.h"

inline constexpr int PILE_STOCK = 1;   // the card back while it holds cards; all cards at the origin
inline constexpr int PILE_ROW = 2;     // faces fanned to the right; a face-down card lies under the next
inline constexpr int PILE_COLUMN = 3;  // fanned downward, face up or down by flag
inline constexpr int PILE_SINGLE = 4;  // only the top card's face

using CCardList = COwningList<CCard>;
using CCardPos = CListPos<CCard>;

class CPile {
public:
    explicit CPile(int kind);
    ~CPile();
    CPile(const CPile&) = delete;
    CPile& operator=(const CPile&) = delete;

    int m_kind;
    BOOL m_dealMarker = FALSE;  // show the deal-place image while empty
    int m_downOffset;           // fan step after a face-down card
    int m_upOffset;             // fan step after a face-up card
    CCardList m_cards;          // bottom first, top last
    CRect m_rect;               // the first card's position; the hit and repaint area
    std::string m_placeName;    // what the pile is called to a player, where its kind does not say it

    void Fill(int decks, int suitMask, int excludedRank);
    void Shuffle();
    void Clear();
    void Layout();
    void Draw(CDC* dc);
    void DrawLifted(CDC* dc, CPoint offset) const;
    std::unique_ptr<CCardMove> DealTo(CPile* dest, BOOL faceUp, int count);
    std::unique_ptr<CCardMove> MoveRun(CPile* dest, CCardPos from);
    // nullopt: a miss; otherwise the position of the card under the point (null for an empty pile).
    std::optional<CCardPos> HitTest(CPoint point);
    void SetAllFlags(int flags);
    CCardPos FindCompleteRun();

    int GetCount() const { return static_cast<int>(m_cards.size()); }
    bool IsEmpty() const { return m_cards.empty(); }
    CCard* GetTop() const { return m_cards.empty() ? nullptr : m_cards.back().get(); }
    CCardPos TopPos() { return CCardPos::Tail(m_cards); }
    CCardPos HeadPos() { return CCardPos::Head(m_cards); }

    // Shuffle seeds the C library's generator with the tick count, or, once this is called, with
    // first, first + 1, first + 2, ... in the order the shuffles happen (reproducible deals).
    static void SeedShufflesFrom(unsigned first);
    static void SeedShufflesFromClock();
};
