#pragma once
// The grid of a seven-column table: the horizontal step between columns, the left margin that
// centres seven steps in the client width, and the vertical gap, all in whole pixels from the
// client width and the card size.
struct CSevenColumnGrid {
    int m_step;
    int m_left;
    int m_gap;
};

inline CSevenColumnGrid SevenColumnGrid(int clientWidth, int cardWidth, int cardHeight)
{
    int step = static_cast<int>(clientWidth * 0.13333333333333333);  // 2/15, truncated
    if (step < cardWidth + 2) step = cardWidth + 2;
    int left = (clientWidth - 7 * step) / 2;
    if (left < 2) left = 2;
    return {step, left, cardHeight / 5};
}
