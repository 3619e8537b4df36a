#pragma once
// Building checks that several games share, named for what they check. Each takes the card that
// would be added and the card it would lie on; the rules never look at positions on the screen.
#include "table/Card.h"

// A column built down in alternating colours: the card is one rank below 'onto' and of the
// other colour.
inline bool IsAlternateColourOneLower(const CCard* card, const CCard* onto)
{
    return !card->SameColour(onto) && card->RankDiff(onto) == -1;
}

// A home built up by suit: the card is the next rank of the suit of 'onto'.
inline bool IsSameSuitOneHigher(const CCard* card, const CCard* onto)
{
    return card->SameSuit(onto) && card->RankDiff(onto) == 1;
}

// A column built down in suit: the card is one rank below 'onto' and of its suit.
inline bool IsSameSuitOneLower(const CCard* card, const CCard* onto)
{
    return card->SameSuit(onto) && card->RankDiff(onto) == -1;
}

// A card that starts an empty pile or follows a home's top card: an ace on nothing, otherwise the
// next of the top card's suit.
inline bool IsNextOnHome(const CCard* card, const CCard* homeTop)
{
    return homeTop == nullptr ? bool(card->IsAce()) : IsSameSuitOneHigher(card, homeTop);
}

// One rank above or below, whatever the suits; the ace and the king are not neighbours.
inline bool IsOneRankApart(const CCard* card, const CCard* other)
{
    const int diff = card->RankDiff(other);
    return diff == 1 || diff == -1;
}

// A column built down whatever the suits: the card is one rank below 'onto'.
inline bool IsOneRankLower(const CCard* card, const CCard* onto)
{
    return card->RankDiff(onto) == -1;
}
