// Prints the Klondike deal that the program makes for a seed, so that the end-to-end scenarios can
// pick their moves from it instead of reading cards from pixels.
//   klondike_deal SEED [COUNT]
// prints, for each seed from SEED to SEED + COUNT - 1, one block:
//   seed N
//   column0 V ...          (bottom card first; a star marks a face-down card)
//   ...
//   column6 V ...
//   stock V ...            (bottom card first; the top card is the last)
// The deal is made with the table's own piles in the order of a new Klondike deal: one full deck,
// one shuffle, then row by row the columns from that row on, the first of each row face up.
#include <memory>

#include "DealPrinter.h"
#include "table/Pile.h"

namespace {

void PrintDeal(unsigned seed)
{
    CPile::SeedShufflesFrom(seed);
    CPile stock(PILE_STOCK);
    std::unique_ptr<CPile> columns[7];
    for (auto& column : columns) column = std::make_unique<CPile>(PILE_COLUMN);

    stock.Fill(1, 15, -1);
    stock.Shuffle();
    for (int row = 0; row < 7; ++row)
        for (int c = row; c < 7; ++c) stock.DealTo(columns[c].get(), c == row, 1);

    deal_printer::PrintColumns(columns, 7);
    deal_printer::PrintPile("stock", stock);
}

}  // namespace

int main(int argc, char** argv)
{
    return deal_printer::PrintSeeds(argc, argv, 0, "klondike_deal SEED [COUNT]", PrintDeal);
}
