#pragma once
// The keyboard cursor of a table. It stands on a pile, and in a column on one of its face-up
// cards, and moves between the piles in reading order of the layout (top to bottom, left to
// right). Its action keys become the presses, pointer moves, releases and double-clicks that a
// mouse would make at the card's own place, so every rule, score, undo record and status line
// stays the game's own. It knows nothing of any one game: only the table's piles and where their
// cards lie.
//
// Keys: Left/Right and Shift+Tab/Tab the previous/next pile, landing on its top card; Up/Down the
// face-up cards of a column and the rows of piles; Space or Enter a click (picking cards up, or
// dropping picked-up cards); Escape puts picked-up cards back; the full stop is a double-click (a
// card to its home). The first key of a deal only shows the cursor.
#include <string>
#include <vector>

#include "platform/Gdi.h"

class CCardgame;
class CCard;
class CPile;

class CTableCursor {
public:
    explicit CTableCursor(CCardgame& table);

    // FALSE when the key is none of the cursor's. A key held with Ctrl or Alt is not the cursor's.
    BOOL OnKeyDown(UINT key, UINT flags);
    // A new deal: hidden again, nothing held, on the first pile.
    void Hide();

    // A hint: shows the cursor on 'card' of 'pile' (null: the pile's top card) and frames 'target'
    // (null: none) in a look of its own. When Space picks the cards up, the cursor goes straight
    // to the target, so that the next Space drops them there. The hint ends with the next change
    // of the table (ClearHint).
    void ShowHint(CPile* pile, CCard* card, CPile* target);
    void ClearHint();
    CPile* HintTarget() const { return m_hintTarget; }

    bool IsShown() const { return m_shown; }
    // Cards picked up by the cursor are being carried to a target.
    bool IsHolding() const;
    CPile* GetPile();
    // The card the cursor stands on: in a column the chosen card, elsewhere the top card; null on
    // an empty pile.
    CCard* GetCard();

    // Draws the cursor's frame while it is shown. Card rectangles must be laid out.
    void Draw(CDC* dc);
    // The area the frame covers, inside the cards it surrounds; empty while hidden.
    CRect FrameRect();

    // Plain words for a screen reader: the place ("Column 3") and what lies there ("seven of
    // hearts, on top, 2 cards face down below"), with the cards held.
    std::string PlaceName();
    std::string PlaceValue();
    // The same while no cursor is shown.
    static std::string HiddenName(const CCardgame& table);
    static std::string HiddenValue();
    // The same words for any pile: its place, and what lies there. The cursor's own pile is read
    // at the cursor's card, with the cards held; any other at its top card. The cursor must have
    // settled on the table as it is (GetPile).
    std::string PileName(const CPile* pile) const;
    std::string PileValue(CPile* pile);

    // The piles in reading order of the layout (top to bottom, left to right): the order the
    // cursor walks them.
    std::vector<CPile*> ReadingOrder() const;

    // The point where a press acts on the cursor's card: inside its visible part, where the
    // table's hit test finds this pile and this card.
    CPoint PressPoint();

private:
    CCardgame& m_table;
    bool m_shown = false;
    CPile* m_pile = nullptr;
    CCard* m_card = nullptr;  // a column's chosen card; checked against the column before each use
    bool m_holding = false;
    CPile* m_source = nullptr;
    CPoint m_pressPoint;
    CPile* m_hintTarget = nullptr;

    CRect HintRect();

    // The cards the cursor may stand on in a pile (in a column: the face-up ones and the top card;
    // elsewhere the top); empty for an empty pile.
    std::vector<CCard*> Places(CPile* pile) const;
    // Puts the cursor on a pile that exists and a card that is still there.
    void Settle();
    void EnterPile(CPile* pile);
    void MoveAcross(int step);
    void MoveUpDown(int step);
    void Click();
    void DoubleClick();
    void PutBack();
    // Carries picked-up cards over the cursor's pile, as the pointer of a drag would.
    void CarryTo();
    CPoint DropPoint();
    CRect CardArea(CPile* pile, CCard* card) const;
    void LayoutPiles();
};
