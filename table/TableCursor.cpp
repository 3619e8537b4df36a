#include "table/TableCursor.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/Brevanto.h"
#include "table/Cardgame.h"

namespace {

// The frame: a magenta band at the edge of the cards it surrounds, with a black line inside it, so
// that it shows on every table colour (green, red, blue, olive, teal) and on the white of the
// cards alike.
constexpr COLORREF kFrameColour = RGB(255, 0, 255);
constexpr COLORREF kFrameLining = RGB(0, 0, 0);
constexpr int kFrameBand = 3;
// A hint's target: a cyan band, lined in black the same way, so it never reads as the cursor.
constexpr COLORREF kHintColour = RGB(0, 255, 255);

std::string Count(int n, const char* what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Only a column shows a card face down; rows and single piles show every face they show.
std::string CardName(const CCard* card, bool faceDown = false)
{
    static const char* const ranks[] = {"ace",   "two",   "three", "four", "five",  "six",  "seven",
                                        "eight", "nine",  "ten",   "jack", "queen", "king"};
    static const char* const suits[] = {"clubs", "diamonds", "hearts", "spades"};
    if (faceDown) return "a face-down card";
    return std::string(ranks[card->m_value % 13]) + " of " + suits[(card->m_value / 13) % 4];
}

}  // namespace

CTableCursor::CTableCursor(CCardgame& table) : m_table(table) {}

void CTableCursor::Hide()
{
    m_hintTarget = nullptr;
    m_shown = false;
    m_holding = false;
    m_source = nullptr;
    m_pile = nullptr;
    m_card = nullptr;
}

bool CTableCursor::IsHolding() const { return m_holding && m_table.m_dragging && m_table.m_pick.m_pile == m_source; }

CPile* CTableCursor::GetPile()
{
    Settle();
    return m_pile;
}

CCard* CTableCursor::GetCard()
{
    Settle();
    if (!m_pile) return nullptr;
    return m_pile->m_kind == PILE_COLUMN ? m_card : m_pile->GetTop();
}

// ---- Places -------------------------------------------------------------------------------------

std::vector<CPile*> CTableCursor::ReadingOrder() const
{
    std::vector<CPile*> order;
    for (auto& pile : m_table.m_piles) order.push_back(pile.get());
    std::stable_sort(order.begin(), order.end(), [](const CPile* a, const CPile* b) {
        if (a->m_rect.top != b->m_rect.top) return a->m_rect.top < b->m_rect.top;
        return a->m_rect.left < b->m_rect.left;
    });
    return order;
}

std::vector<CCard*> CTableCursor::Places(CPile* pile) const
{
    std::vector<CCard*> places;
    if (pile->IsEmpty()) return places;
    if (pile->m_kind == PILE_COLUMN) {
        // A face-up card that shows: the card above it starts lower down. Where a column stacks
        // its cards exactly on each other, only the top one is a place.
        for (auto it = pile->m_cards.begin(); it != pile->m_cards.end(); ++it) {
            const auto above = std::next(it);
            const bool shows = above == pile->m_cards.end() || (*above)->m_rect.top > (*it)->m_rect.top;
            if (!(*it)->IsFaceDown() && shows) places.push_back(it->get());
        }
    }
    // The top card is a place even face down: a press on it turns it.
    if (places.empty() || places.back() != pile->GetTop()) places.push_back(pile->GetTop());
    return places;
}

void CTableCursor::Settle()
{
    if (m_holding && !IsHolding()) {
        // The drag ended another way: a mouse press, an undo, a menu.
        m_holding = false;
        m_source = nullptr;
    }
    const std::vector<CPile*> order = ReadingOrder();
    if (order.empty()) {
        m_pile = nullptr;
        m_card = nullptr;
        return;
    }
    if (std::find(order.begin(), order.end(), m_pile) == order.end()) {
        m_pile = order.front();
        m_card = nullptr;
    }
    if (m_pile->m_kind != PILE_COLUMN) {
        m_card = nullptr;
        return;
    }
    // Only pointers are compared until the card is known to lie in the column.
    const std::vector<CCard*> places = Places(m_pile);
    if (IsHolding() || std::find(places.begin(), places.end(), m_card) == places.end())
        m_card = places.empty() ? nullptr : places.back();
}

// Whichever way the cursor comes, it lands on the pile's top card: the one most moves start from.
void CTableCursor::EnterPile(CPile* pile)
{
    m_pile = pile;
    m_card = nullptr;
    Settle();
}

void CTableCursor::MoveAcross(int step)
{
    const std::vector<CPile*> order = ReadingOrder();
    const int n = static_cast<int>(order.size());
    const int at = static_cast<int>(std::find(order.begin(), order.end(), m_pile) - order.begin());
    EnterPile(order[static_cast<size_t>(((at + step) % n + n) % n)]);
}

void CTableCursor::MoveUpDown(int step)
{
    if (m_pile->m_kind == PILE_COLUMN && !IsHolding()) {
        const std::vector<CCard*> places = Places(m_pile);
        const auto at = std::find(places.begin(), places.end(), m_card) - places.begin();
        const auto next = at + step;
        if (next >= 0 && next < static_cast<long>(places.size())) {
            m_card = places[static_cast<size_t>(next)];
            return;
        }
    }
    // The next row of piles up or down, and in it the pile nearest across.
    const int top = m_pile->m_rect.top;
    int rowTop = 0;
    bool found = false;
    for (auto& pile : m_table.m_piles) {
        const int t = pile->m_rect.top;
        const bool beyond = step < 0 ? t < top : t > top;
        if (beyond && (!found || (step < 0 ? t > rowTop : t < rowTop))) {
            rowTop = t;
            found = true;
        }
    }
    if (!found) return;
    CPile* nearest = nullptr;
    for (auto& pile : m_table.m_piles) {
        if (pile->m_rect.top != rowTop) continue;
        if (!nearest || std::abs(pile->m_rect.left - m_pile->m_rect.left) <
                            std::abs(nearest->m_rect.left - m_pile->m_rect.left))
            nearest = pile.get();
    }
    EnterPile(nearest);
}

// ---- Where a mouse would act -----------------------------------------------------------------------

CRect CTableCursor::CardArea(CPile* pile, CCard* card) const
{
    if (card) return card->m_rect;
    const CRect& r = pile->m_rect;
    return CRect(r.left, r.top, r.left + theApp.m_cardWidth, r.top + theApp.m_cardHeight);
}

void CTableCursor::LayoutPiles()
{
    for (auto& pile : m_table.m_piles) pile->Layout();
}

CPoint CTableCursor::PressPoint()
{
    Settle();
    if (!m_pile) return {};
    CCard* card = GetCard();
    CRect visible = CardArea(m_pile, card);
    // In a column the cards above leave only a strip of a lower card showing.
    if (card && m_pile->m_kind == PILE_COLUMN) {
        for (auto it = m_pile->m_cards.begin(); it != m_pile->m_cards.end(); ++it) {
            if (it->get() != card) continue;
            const auto above = std::next(it);
            if (above != m_pile->m_cards.end() && (*above)->m_rect.top > visible.top)
                visible.bottom = std::min(visible.bottom, (*above)->m_rect.top);
            break;
        }
    }
    // The first point, of a few across the visible part, where the table's own hit test finds this
    // pile and this card: piles earlier in table order may lie over part of it.
    const auto hits = [this, card](CPoint p) {
        CPickInfo probe;
        for (auto& pile : m_table.m_piles)
            if (probe.Pick(pile.get(), &p, nullptr)) return pile.get() == m_pile && probe.m_card == card;
        return false;
    };
    const CPoint centre((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
    if (hits(centre)) return centre;
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) {
            const CPoint p(visible.left + visible.Width() * i / 8, visible.top + visible.Height() * j / 8);
            if (hits(p)) return p;
        }
    return centre;
}

CPoint CTableCursor::DropPoint()
{
    const CCard* lifted = m_table.m_pick.m_card;
    if (!lifted || m_pile == m_source) return m_pressPoint;
    // The lifted cards come to lie where they would go: one fan step down a column, so that the
    // card they would go on still shows, else exactly over the top card or the empty place.
    CRect place = CardArea(m_pile, m_pile->GetTop());
    if (const CCard* top = m_pile->GetTop(); top && m_pile->m_kind == PILE_COLUMN)
        place.OffsetRect(0, top->IsFaceDown() ? m_pile->m_downOffset : m_pile->m_upOffset);
    return m_pressPoint + (place.TopLeft() - lifted->m_rect.TopLeft());
}

// ---- Keys ---------------------------------------------------------------------------------------

BOOL CTableCursor::OnKeyDown(UINT key, UINT flags)
{
    if (flags & (KF_CONTROL | KF_ALT)) return FALSE;
    switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_TAB:
    case VK_SPACE: case VK_RETURN: case VK_ESCAPE: case VK_OEM_PERIOD:
        break;
    default:
        return FALSE;
    }
    LayoutPiles();
    const CRect before = FrameRect();
    if (!m_shown) {
        // The first key of a deal only shows where the cursor stands.
        if (key == VK_ESCAPE) return TRUE;
        m_shown = true;
        Settle();
    } else {
        Settle();
        switch (key) {
        case VK_LEFT: MoveAcross(-1); break;
        case VK_RIGHT: MoveAcross(1); break;
        case VK_TAB: MoveAcross((flags & KF_SHIFT) ? -1 : 1); break;
        case VK_UP: MoveUpDown(-1); break;
        case VK_DOWN: MoveUpDown(1); break;
        case VK_SPACE: case VK_RETURN: Click(); break;
        case VK_ESCAPE: PutBack(); break;
        case VK_OEM_PERIOD: DoubleClick(); break;
        }
        if (key != VK_SPACE && key != VK_RETURN && key != VK_ESCAPE && key != VK_OEM_PERIOD) CarryTo();
    }
    LayoutPiles();
    Settle();
    const CRect after = FrameRect();
    if (m_table.IsWindow()) {
        if (!before.IsRectEmpty()) m_table.InvalidateRect(&before, TRUE);
        if (!after.IsRectEmpty()) m_table.InvalidateRect(&after, TRUE);
    }
    return TRUE;
}

void CTableCursor::Click()
{
    // A drag of the mouse's own is on: the mouse will end it.
    if (m_table.m_dragging && !IsHolding()) return;
    if (IsHolding()) {
        if (m_pile == m_source) {
            PutBack();
            return;
        }
        const CPoint target = DropPoint();
        m_holding = false;
        m_source = nullptr;
        m_table.DispatchPoint(MsgKind::MouseMove, MK_LBUTTON, target);
        m_table.DispatchPoint(MsgKind::LButtonUp, 0, target);
        // On the target's new top card, the dropped run's.
        m_card = nullptr;
        return;
    }
    const CPoint p = PressPoint();
    m_table.DispatchPoint(MsgKind::LButtonDown, MK_LBUTTON, p);
    if (m_table.m_dragging && m_table.m_pick.m_pile) {
        // The cards stay lifted until a target is chosen: the button is held.
        m_holding = true;
        m_source = m_table.m_pick.m_pile;
        m_pressPoint = p;
        if (m_hintTarget && m_hintTarget != m_source) {
            m_pile = m_hintTarget;
            m_card = nullptr;
            CarryTo();
        }
        return;
    }
    m_table.DispatchPoint(MsgKind::LButtonUp, 0, p);
}

void CTableCursor::DoubleClick()
{
    if (m_table.m_dragging) return;
    const CPoint p = PressPoint();
    m_table.DispatchPoint(MsgKind::LButtonDblClk, MK_LBUTTON, p);
    m_table.DispatchPoint(MsgKind::LButtonUp, 0, p);
}

void CTableCursor::PutBack()
{
    if (!IsHolding()) return;
    m_holding = false;
    m_source = nullptr;
    m_table.CancelDrag();
}

void CTableCursor::CarryTo()
{
    if (IsHolding()) m_table.DispatchPoint(MsgKind::MouseMove, MK_LBUTTON, DropPoint());
}

// ---- Drawing and words ----------------------------------------------------------------------------

CRect CTableCursor::FrameRect()
{
    if (!m_shown) return {};
    Settle();
    if (!m_pile) return {};
    if (IsHolding() || m_pile->m_kind != PILE_COLUMN || !m_card) return CardArea(m_pile, m_pile->GetTop());
    // A column's card with the cards above it: what a press there picks up.
    CRect frame = m_card->m_rect;
    frame.UnionRect(frame, m_pile->GetTop()->m_rect);
    return frame;
}

CRect CTableCursor::HintRect()
{
    if (!m_shown || !m_hintTarget) return {};
    for (auto& pile : m_table.m_piles)
        if (pile.get() == m_hintTarget) return CardArea(m_hintTarget, m_hintTarget->GetTop());
    return {};
}

void CTableCursor::ShowHint(CPile* pile, CCard* card, CPile* target)
{
    LayoutPiles();
    const CRect before = FrameRect();
    const CRect hintBefore = HintRect();
    if (IsHolding()) PutBack();
    m_shown = true;
    m_pile = pile;
    m_card = card;
    Settle();
    m_hintTarget = target;
    if (m_table.IsWindow()) {
        for (const CRect& r : {before, hintBefore, FrameRect(), HintRect()})
            if (!r.IsRectEmpty()) m_table.InvalidateRect(&r, TRUE);
    }
}

void CTableCursor::ClearHint()
{
    if (!m_hintTarget) return;
    const CRect r = HintRect();
    m_hintTarget = nullptr;
    if (m_table.IsWindow() && !r.IsRectEmpty()) m_table.InvalidateRect(&r, TRUE);
}

void CTableCursor::Draw(CDC* dc)
{
    const auto band = [dc](const CRect& outer, int width, COLORREF colour) {
        dc->FillSolidRect(CRect(outer.left, outer.top, outer.right, outer.top + width), colour);
        dc->FillSolidRect(CRect(outer.left, outer.bottom - width, outer.right, outer.bottom), colour);
        dc->FillSolidRect(CRect(outer.left, outer.top, outer.left + width, outer.bottom), colour);
        dc->FillSolidRect(CRect(outer.right - width, outer.top, outer.right, outer.bottom), colour);
    };
    const auto frame = [&band](const CRect& r, COLORREF colour) {
        band(r, kFrameBand, colour);
        const CRect inner(r.left + kFrameBand, r.top + kFrameBand, r.right - kFrameBand, r.bottom - kFrameBand);
        band(inner, 1, kFrameLining);
    };
    if (const CRect h = HintRect(); !h.IsRectEmpty()) frame(h, kHintColour);
    if (const CRect r = FrameRect(); !r.IsRectEmpty()) frame(r, kFrameColour);
}

std::string CTableCursor::HiddenName(const CCardgame& table) { return table.m_gameName + " table"; }

std::string CTableCursor::HiddenValue() { return "Press an arrow key to show the cursor"; }

std::string CTableCursor::PlaceName()
{
    if (!m_shown) return HiddenName(m_table);
    Settle();
    if (!m_pile) return HiddenName(m_table);
    return PileName(m_pile);
}

std::string CTableCursor::PlaceValue()
{
    if (!m_shown) return HiddenValue();
    Settle();
    if (!m_pile) return {};
    return PileValue(m_pile);
}

std::string CTableCursor::PileName(const CPile* pile) const
{
    // Piles are numbered by kind in table order; the homes are those of the home walk.
    std::vector<const CPile*> homes;
    for (CPilePos pos = m_table.m_firstHome; !pos.IsNull() && pos->m_kind == PILE_SINGLE;
         pos = pos.Next(m_table.m_piles))
        homes.push_back(pos.Get());
    const bool isHome = std::find(homes.begin(), homes.end(), pile) != homes.end();
    int number = 0;
    int ofKind = 0;
    for (auto& each : m_table.m_piles) {
        const bool alike = each->m_kind == pile->m_kind &&
                           (std::find(homes.begin(), homes.end(), each.get()) != homes.end()) == isHome;
        if (!alike) continue;
        ++ofKind;
        if (each.get() == pile) number = ofKind;
    }
    // A pile of a kind that stands for different places in different games carries its own name.
    if (!pile->m_placeName.empty()) return pile->m_placeName;
    std::string name;
    switch (pile->m_kind) {
    case PILE_STOCK: name = "Stock"; break;
    case PILE_ROW: name = ofKind == 1 ? "Waste" : "Cell"; break;
    case PILE_COLUMN: name = "Column"; break;
    default: name = isHome ? "Home" : "Pile"; break;
    }
    if (ofKind > 1) name += " " + std::to_string(number);
    return name;
}

std::string CTableCursor::PileValue(CPile* pile)
{
    const bool atCursor = m_shown && pile == m_pile;
    std::string text;
    const int count = pile->GetCount();
    CCard* card = atCursor ? GetCard() : pile->GetTop();
    if (!card) {
        // A stock that shows the deal place deals again when pressed empty.
        text = pile->m_kind == PILE_STOCK && pile->m_dealMarker ? "empty, the deal place" : "empty";
    } else if (pile->m_kind == PILE_STOCK) {
        text = Count(count, "card");
    } else if (pile->m_kind == PILE_COLUMN) {
        text = CardName(card, card->IsFaceDown());
        int below = 0;
        int above = 0;
        bool seen = false;
        for (auto& c : pile->m_cards) {
            if (c.get() == card) seen = true;
            else if (!seen && c->IsFaceDown()) ++below;
            else if (seen) ++above;
        }
        text += above == 0 ? ", on top" : ", " + Count(above, "card") + " above it";
        if (below > 0) text += ", " + Count(below, "card") + " face down below";
    } else {
        text = CardName(card);
        if (count > 1) text += ", " + Count(count, "card");
    }
    if (atCursor && IsHolding() && m_table.m_pick.m_card) {
        text += "; holding " + CardName(m_table.m_pick.m_card);
        const int more = m_table.m_pick.m_count - 1;
        if (more > 0) text += " and " + Count(more, "more card");
    }
    return text;
}
