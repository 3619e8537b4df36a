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
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "table/Pile.h"

namespace {

void PrintPile(const char* name, const CPile& pile)
{
    std::printf("%s", name);
    for (const auto& card : pile.m_cards)
        std::printf(" %d%s", card->m_value, card->IsFaceDown() ? "*" : "");
    std::printf("\n");
}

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

    std::printf("seed %u\n", seed);
    char name[16];
    for (int c = 0; c < 7; ++c) {
        std::snprintf(name, sizeof name, "column%d", c);
        PrintPile(name, *columns[c]);
    }
    PrintPile("stock", stock);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: klondike_deal SEED [COUNT]\n");
        return 2;
    }
    const unsigned first = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 1;
    for (long i = 0; i < count; ++i) PrintDeal(first + static_cast<unsigned>(i));
    return 0;
}
