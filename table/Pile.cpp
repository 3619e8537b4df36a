/*
 * Holds the cards of one place on the table, from making a deck and shuffling it to laying out,
 * painting, hit testing and moving cards on. Fill and Shuffle build a pile; DealTo and MoveRun
 * then splice list nodes into another pile, so a CCardPos survives the move, and report it as a
 * CCardMove. Layout writes the card rectangles that HitTest, DrawLifted and the fanned kinds in
 * Draw read, so it has to run after cards change place.
 */
#include "table/Pile.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "app/Brevanto.h"
#include "platform/Ticks.h"

namespace {
// The seed of the next shuffle when deals are to be reproducible; none: the tick count.
std::optional<unsigned> g_nextSeed;
}  // namespace

void CPile::SeedShufflesFrom(unsigned first) { g_nextSeed = first; }
void CPile::SeedShufflesFromClock() { g_nextSeed.reset(); }

// The fan steps are copied once, so a later change of theApp's steps does not reach an existing
// pile unless its offsets are set again.
CPile::CPile(int kind)
    : m_kind(kind),
      m_downOffset(theApp.m_stepFaceDown),
      m_upOffset(kind == PILE_ROW ? theApp.m_stepRow : theApp.m_stepFaceUp)
{
}

CPile::~CPile() { Clear(); }

// A card's value is suit * 13 + rank, and bit s of suitMask admits suit s. With 8 decks and mask
// 8, values 39 to 51 are added eight times, 104 cards. An excludedRank outside 0 to 12, such as
// -1, leaves no rank out.
void CPile::Fill(int decks, int suitMask, int excludedRank)
{
    Clear();
    for (int d = 0; d < decks; ++d) {
        for (int v = 0; v < 52; ++v) {
            if (v % 13 == excludedRank) continue;
            if ((suitMask & (1 << (v / 13))) == 0) continue;
            m_cards.push_back(std::make_unique<CCard>(v));
        }
    }
}

void CPile::Shuffle()
{
    const int n = GetCount();
    const unsigned seed = g_nextSeed ? (*g_nextSeed)++ : static_cast<unsigned>(GetTickCount());
    std::srand(seed);
    // One to seven passes. This draw comes before the swaps, so moving it would change the deal a
    // given seed produces.
    const int passes = std::rand() % 7 + 1;
    // The swaps address elements by index; an index of the list's elements keeps them in place
    // while only the cards they hold trade places.
    std::vector<CCardList::iterator> at;
    at.reserve(m_cards.size());
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it) at.push_back(it);
    for (int p = 0; p < passes; ++p) {
        for (int i = 0; i < n; ++i) {
            const int j = std::rand() % n;
            // A CCardPos kept across a shuffle names the same place but perhaps another card. An
            // empty pile never gets here, so n is not zero in the remainder.
            std::swap(*at[i], *at[j]);
        }
    }
}

void CPile::Clear()
{
    while (!m_cards.empty()) m_cards.pop_back();
}

// With a top of 100, steps of 4 and 18, and cards down, down, up, up, a column's cards start at
// 100, 104, 108 and 126. The pile's own m_rect is not enlarged to cover the fan.
void CPile::Layout()
{
    int x = m_rect.left;
    int y = m_rect.top;
    for (auto& card : m_cards) {
        card->m_rect = CRect(x, y, x + theApp.m_cardWidth, y + theApp.m_cardHeight);
        if (m_kind == PILE_ROW) {
            if (!card->IsFaceDown()) x += m_upOffset;
        } else if (m_kind == PILE_COLUMN) {
            y += card->IsFaceDown() ? m_downOffset : m_upOffset;
        }
    }
}

void CPile::Draw(CDC* dc)
{
    CBitmap* marker = m_dealMarker ? &theApp.m_bmpDeal : &theApp.m_bmpEmpty;
    const int x = m_rect.left;
    const int y = m_rect.top;
    if (m_cards.empty()) {
        DrawCardImage(dc, marker, x, y);
        return;
    }
    switch (m_kind) {
    case PILE_STOCK:
        DrawCardImage(dc, &theApp.m_bmpBack, x, y);
        break;
    case PILE_SINGLE: {
        const CCard* top = m_cards.back().get();
        if (!top->IsLifted()) {
            top->DrawFace(dc, x, y);
        } else if (m_cards.size() == 1) {
            DrawCardImage(dc, marker, x, y);
        } else {
            std::prev(m_cards.end(), 2)->get()->DrawFace(dc, x, y);
        }
        break;
    }
    case PILE_ROW:
        if (m_cards.front()->IsLifted()) {
            DrawCardImage(dc, marker, x, y);
            break;
        }
        for (auto& card : m_cards) {
            if (!card->IsLifted()) card->DrawFace(dc, card->m_rect.left, card->m_rect.top);
        }
        break;
    case PILE_COLUMN:
        if (m_cards.front()->IsLifted()) {
            DrawCardImage(dc, marker, x, y);
            break;
        }
        // Auto flip: an uncovered column card turns face up as the column is drawn.
        if (theApp.m_bAutoFlip) m_cards.back()->m_flags &= ~CARD_FACEDOWN;
        for (auto& card : m_cards) {
            // Lifted cards reach to the top of the column, so the first one ends the painting
            // here; DrawLifted starts from that same card.
            if (card->IsLifted()) break;
            card->Draw(dc);
        }
        break;
    default:
        break;
    }
}

void CPile::DrawLifted(CDC* dc, CPoint offset) const
{
    bool lifted = false;
    for (auto& card : m_cards) {
        lifted = lifted || card->IsLifted();
        if (lifted) card->DrawFace(dc, card->m_rect.left - offset.x, card->m_rect.top - offset.y);
    }
}

// Cards go over one by one from the top, so their order reverses: A, B, C with C on top arrives as
// C, B, A. The move records the number really dealt, 2 if 3 were asked of a pile of 2.
std::unique_ptr<CCardMove> CPile::DealTo(CPile* dest, BOOL faceUp, int count)
{
    if (m_cards.empty()) return nullptr;
    int moved = 0;
    while (moved < count && !m_cards.empty()) {
        auto top = std::prev(m_cards.end());
        (*top)->m_flags = faceUp ? 0 : CARD_FACEDOWN;
        dest->m_cards.splice(dest->m_cards.end(), m_cards, top);
        ++moved;
    }
    auto move = std::make_unique<CCardMove>(MOVE_DEAL, moved, this, dest);
    // Dealing off a row uncovers its next card.
    if (m_kind == PILE_ROW && !m_cards.empty()) m_cards.back()->m_flags = 0;
    return move;
}

// Unlike DealTo, this keeps the cards' order and flags, and does not turn up the card it uncovers.
std::unique_ptr<CCardMove> CPile::MoveRun(CPile* dest, CCardPos from)
{
    if (m_cards.empty() || from.IsNull()) return nullptr;
    // Only a position in this pile names a run of it; finding it also counts the run.
    int count = 0;
    bool found = false;
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
        if (!found && it == from.Iter()) found = true;
        if (found) ++count;
    }
    if (!found) return nullptr;
    dest->m_cards.splice(dest->m_cards.end(), m_cards, from.Iter(), m_cards.end());
    return std::make_unique<CCardMove>(MOVE_RUN, count, this, dest);
}

// Fanned cards overlap, so the last one containing the point is wanted. With face-up cards 96 high
// at 100, 118 and 136, y = 120 lies in the first two but not the third, giving the second. A point
// that meets just face-down cards, or none, gives the top card.
std::optional<CCardPos> CPile::HitTest(CPoint point)
{
    if (!m_rect.PtInRect(point)) return std::nullopt;
    if (m_kind != PILE_COLUMN) return TopPos();
    bool metFaceUp = false;
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
        const bool contains = (*it)->m_rect.PtInRect(point);
        if (metFaceUp && !contains) return CCardPos(std::prev(it));
        if (contains && !(*it)->IsFaceDown()) metFaceUp = true;
    }
    return TopPos();
}

void CPile::SetAllFlags(int flags)
{
    for (auto& card : m_cards) card->m_flags = flags;
}

// Walks down from an ace on top, expecting values to rise by one: 26, 27 and so on to 38. The
// result is the king's position, which MoveRun can take to move all thirteen cards; a gap, another
// suit or a face-down card gives null.
CCardPos CPile::FindCompleteRun()
{
    if (m_cards.empty()) return {};
    const int ace = m_cards.back()->m_value;
    if (ace % 13 != 0) return {};
    int k = 0;
    for (auto it = m_cards.end(); it != m_cards.begin(); ++k) {
        --it;
        const CCard& card = **it;
        if (card.IsFaceDown() || card.m_value != ace + k) return {};
        if (card.m_value == ace + 12) return CCardPos(it);
    }
    return {};
}
