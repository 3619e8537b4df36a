#include "table/CardMove.h"

#include <algorithm>
#include <iterator>

#include "table/Pile.h"

// Records are undone newest first, so normally m_to holds the moved cards on top again. A game
// that moves cards without records (Cruel's redeal) can leave records that no longer match: they
// move only the cards there are, and a turn finds nothing to turn on an empty pile.
void CCardMove::Undo()
{
    switch (m_kind) {
    case MOVE_RUN: {
        if (!m_from || !m_to) return;
        const int n = std::min(m_count, m_to->GetCount());
        if (n <= 0) return;
        auto first = std::prev(m_to->m_cards.end(), n);
        m_to->MoveRun(m_from, CCardPos(first));  // the undo makes no record of its own
        break;
    }
    case MOVE_TURN:
        if (m_from && !m_from->IsEmpty()) m_from->GetTop()->m_flags = CARD_FACEDOWN;
        break;
    case MOVE_DEAL:
        // Back one at a time, which restores the order, face up.
        if (m_from && m_to) m_to->DealTo(m_from, TRUE, m_count);
        break;
    default:
        break;
    }
}
