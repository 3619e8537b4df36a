#pragma once
// The record of one move, kept on the table's undo list.
class CPile;

inline constexpr int MOVE_RUN = 1;   // a run moved in order from m_from onto m_to (MoveRun)
inline constexpr int MOVE_TURN = 2;  // the top card of m_from was turned face up
inline constexpr int MOVE_DEAL = 3;  // cards moved one at a time from m_from to m_to (DealTo)

class CCardMove {
public:
    CCardMove(int kind, int count, CPile* from, CPile* to)
        : m_kind(kind), m_count(count), m_from(from), m_to(to) {}

    int m_kind;
    int m_count;
    CPile* m_from;  // not owned
    CPile* m_to;    // not owned; null for MOVE_TURN

    // Takes the move back. A record that no longer matches its piles moves only the cards there
    // are, and a turn on an empty pile does nothing.
    void Undo();
};
