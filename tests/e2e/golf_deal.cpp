// Prints the Golf deal that the program makes for a seed, so that the end-to-end scenarios can
// search it for a win and play it by clicks instead of reading cards from pixels.
//   golf_deal SEED [COUNT]
// prints, for each seed from SEED to SEED + COUNT - 1, one block:
//   seed N
//   column0 V V V V V      (bottom card first, all face up)
//   ...
//   column6 V V V V V
//   stock V ...            (bottom card first; the top card is the last)
//   waste V                (the card the deal starts the waste with)
// The deal is made with the table's own piles in the order of a new Golf deal: one full deck, one
// shuffle, five cards to each column from the stock's top, then one onto the waste.
#include <memory>

#include "DealPrinter.h"
#include "table/Pile.h"

namespace {

void PrintDeal(unsigned seed)
{
    CPile::SeedShufflesFrom(seed);
    CPile stock(PILE_STOCK);
    CPile waste(PILE_ROW);
    std::unique_ptr<CPile> columns[7];
    for (auto& column : columns) column = std::make_unique<CPile>(PILE_COLUMN);

    stock.Fill(1, 15, -1);
    stock.Shuffle();
    for (auto& column : columns) stock.DealTo(column.get(), TRUE, 5);
    stock.DealTo(&waste, TRUE, 1);

    deal_printer::PrintColumns(columns, 7, false);
    deal_printer::PrintPile("stock", stock, false);
    deal_printer::PrintPile("waste", waste, false);
}

}  // namespace

int main(int argc, char** argv)
{
    return deal_printer::PrintSeeds(argc, argv, 0, "golf_deal SEED [COUNT]", PrintDeal);
}
