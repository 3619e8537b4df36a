#pragma once
// The smallest table on which every game can be played: each game places its piles from the
// client area and the card size, and below some width or height a pile falls outside the
// window, where no click reaches it.
#include "platform/Geometry.h"

struct CardMetrics {
    int cardWidth = 0;
    int cardHeight = 0;
    int stepFaceUp = 0;    // downward after a face-up card in a column
    int stepFaceDown = 0;  // downward after a face-down card in a column
    int stepRow = 0;       // rightward after a face-up card in a row
};

// The smallest client area of a game view at which, for all five games and for every larger
// area too, each pile's place and every card of a fresh deal lie inside the view.
CSize MinimumTableSize(const CardMetrics& metrics);
