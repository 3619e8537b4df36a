// The five games' layouts, reduced to what decides whether they fit: the right edge of the
// rightmost pile for a client width, and the bottom of the lowest card of a fresh deal.
#include "app/TableSize.h"

#include <algorithm>

namespace {

// Widths up to which the search checks that a fitting width stays fitting (a larger window
// only spreads the piles further apart).
constexpr int kWidestChecked = 4096;

// The right edge of the rightmost pile of a row of `count` piles whose step is the client width
// times `share` (at least a card and two pixels), centred with a margin of at least 2: Klondike,
// Golf and Cruel compute the step in floating point.
int RightEdgeOfRow(int width, double share, int count, int cardWidth)
{
    int step = static_cast<int>(width * share);
    if (step < cardWidth + 2) step = cardWidth + 2;
    int left = (width - count * step) / 2;
    if (left < 2) left = 2;
    return left + (count - 1) * step + cardWidth;
}

// The same for Spider and Freecell, whose step is the integer part of width × 2 / divisor.
int RightEdgeOfIntegerRow(int width, int divisor, int count, int cardWidth)
{
    const int step = std::max(width * 2 / divisor, cardWidth + 2);
    const int left = std::max((width - count * step) / 2, 2);
    return left + (count - 1) * step + cardWidth;
}

bool AllGamesFitWidth(int width, const CardMetrics& m)
{
    const int cw = m.cardWidth;
    const int klondike = RightEdgeOfRow(width, 0.13333333333333333, 7, cw);  // seven columns; Golf the same
    // Klondike's waste, the second pile of its top row, fans three cards to the right.
    const int klondikeWaste = RightEdgeOfRow(width, 0.13333333333333333, 2, cw) + 3 * m.stepRow;
    const int cruel = RightEdgeOfRow(width, 0.15384615384615385, 6, cw);       // six columns a row
    const int spider = RightEdgeOfIntegerRow(width, 21, 10, cw);               // ten columns
    const int freecell = RightEdgeOfIntegerRow(width, 17, 8, cw);              // eight columns
    return std::max({klondike, klondikeWaste, cruel, spider, freecell}) <= width;
}

int MinimumWidth(const CardMetrics& m)
{
    int smallest = kWidestChecked;
    for (int width = kWidestChecked; width > 0 && AllGamesFitWidth(width, m); --width) smallest = width;
    return smallest;
}

int MinimumHeight(const CardMetrics& m)
{
    const int ch = m.cardHeight;
    const int g = ch / 5;  // every game's gap
    // Klondike: the columns start below the top row; the last holds six cards face down under one
    // face up.
    const int klondike = ch + 2 * g + 6 * m.stepFaceDown + ch;
    // Cruel: the lower row of columns, two rows of a card and a gap below the top one; a column's
    // cards lie on one another.
    const int cruel = g + 2 * (ch + g) + ch;
    // Golf: stock and waste below the columns; the columns' five cards end above the stock and
    // inside the columns' own places, which end a card and a gap above the bottom.
    const int golf = std::max(2 * ch + 3 * g + ch, g + 4 * m.stepFaceUp + ch + ch + g);
    // Spider: the stock a card and a gap above the bottom, below the columns, whose longest deal
    // is five cards face down under one face up.
    const int spider = g + 5 * m.stepFaceDown + ch + ch + g;
    // Freecell: the columns start below the cells; the longest holds seven cards, all face up.
    const int freecell = ch + 2 * g + 6 * m.stepFaceUp + ch;
    return std::max({klondike, cruel, golf, spider, freecell});
}

}  // namespace

CSize MinimumTableSize(const CardMetrics& metrics) { return CSize(MinimumWidth(metrics), MinimumHeight(metrics)); }
