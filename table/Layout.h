#pragma once
// The grid of a table of columns: the horizontal step between columns, the left margin that
// centres the steps in the client width, and the vertical gap, all in whole pixels from the
// client width and the card size.
struct CColumnGrid {
    int m_step;
    int m_left;
    int m_gap;
};

// Klondike's and Golf's seven columns.
inline CColumnGrid SevenColumnGrid(int clientWidth, int cardWidth, int cardHeight)
{
    int step = static_cast<int>(clientWidth * 0.13333333333333333);  // 2/15, truncated
    if (step < cardWidth + 2) step = cardWidth + 2;
    int left = (clientWidth - 7 * step) / 2;
    if (left < 2) left = 2;
    return {step, left, cardHeight / 5};
}

// The grid of a table of 'columns' columns whose step is 2/'parts' of the client width, truncated,
// never closer than a card and two pixels, centred in the client (a margin of at least two
// pixels), with the gap of a fifth of the card height: Spider's ten and Freecell's eight.
inline CColumnGrid ColumnGrid(int clientWidth, int columns, int parts, int cardWidth, int cardHeight)
{
    int step = clientWidth * 2 / parts;
    if (step < cardWidth + 2) step = cardWidth + 2;
    int left = (clientWidth - columns * step) / 2;
    if (left < 2) left = 2;
    return {step, left, cardHeight / 5};
}
