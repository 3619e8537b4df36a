// Prints the Cruel deal that the program makes for a seed, so that the end-to-end scenario can pick
// its moves from it instead of reading cards from pixels.
//   cruel_deal SEED [COUNT]
// prints, for each seed from SEED to SEED + COUNT - 1, one block:
//   seed N
//   column0 V* V* V* V     (bottom card first; a star marks a face-down card)
//   ...
//   column11 ...
// The deal is made with the table's own piles in the order of a new Cruel deal: one deck without
// its aces, one shuffle, then four cards to each column in turn, the last one face up.
#include <cstdio>

#include "DealPrinter.h"
#include "table/Pile.h"

namespace {

void PrintDeal(unsigned seed)
{
    CPile::SeedShufflesFrom(seed);
    CPile stock(PILE_STOCK);
    stock.Fill(1, 15, 0);
    stock.Shuffle();

    char name[16];
    for (int c = 0; c < 12; ++c) {
        CPile column(PILE_COLUMN);
        for (int n = 0; n < 4; ++n) stock.DealTo(&column, FALSE, 1);
        column.GetTop()->m_flags = 0;
        std::snprintf(name, sizeof name, "column%d", c);
        deal_printer::PrintPile(name, column);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return deal_printer::PrintSeeds(argc, argv, 0, "cruel_deal SEED [COUNT]", PrintDeal);
}
