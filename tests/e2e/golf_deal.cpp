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
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "table/Pile.h"

namespace {

void PrintPile(const char* name, const CPile& pile)
{
    std::printf("%s", name);
    for (const auto& card : pile.m_cards) std::printf(" %d", card->m_value);
    std::printf("\n");
}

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

    std::printf("seed %u\n", seed);
    char name[16];
    for (int c = 0; c < 7; ++c) {
        std::snprintf(name, sizeof name, "column%d", c);
        PrintPile(name, *columns[c]);
    }
    PrintPile("stock", stock);
    PrintPile("waste", waste);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: golf_deal SEED [COUNT]\n");
        return 2;
    }
    const unsigned first = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 1;
    for (long i = 0; i < count; ++i) PrintDeal(first + static_cast<unsigned>(i));
    return 0;
}
