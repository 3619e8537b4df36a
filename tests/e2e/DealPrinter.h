// What the deal printers share: a pile printed as one line, and the loop over the seeds asked for.
#pragma once

#include <cstdio>
#include <cstdlib>
#include "table/Pile.h"

namespace deal_printer {

// "NAME V V ...", bottom card first; where face-down cards are marked, a star follows each.
inline void PrintPile(const char* name, const CPile& pile, bool markFaceDown = true)
{
    std::printf("%s", name);
    for (const auto& card : pile.m_cards)
        std::printf(" %d%s", card->m_value, markFaceDown && card->IsFaceDown() ? "*" : "");
    std::printf("\n");
}

// The columns as "column0" ... "columnN-1", one line each (Column: a pointer to a pile, owning or not).
template <typename Column>
void PrintColumns(const Column* columns, int count, bool markFaceDown = true)
{
    char name[16];
    for (int c = 0; c < count; ++c) {
        std::snprintf(name, sizeof name, "column%d", c);
        PrintPile(name, *columns[c], markFaceDown);
    }
}

// Reads "SEED <between> [COUNT]" (between: how many of the printer's own arguments follow SEED)
// and prints the block of each seed from SEED on, after "seed N". A wrong number of arguments
// prints the usage and gives 2.
template <typename PrintDeal>
int PrintSeeds(int argc, char** argv, int between, const char* usage, PrintDeal&& printDeal)
{
    if (argc < 2 + between || argc > 3 + between) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    const unsigned first = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const long count = argc == 3 + between ? std::strtol(argv[2 + between], nullptr, 10) : 1;
    for (long i = 0; i < count; ++i) {
        const unsigned seed = first + static_cast<unsigned>(i);
        std::printf("seed %u\n", seed);
        printDeal(seed);
    }
    return 0;
}

}  // namespace deal_printer
