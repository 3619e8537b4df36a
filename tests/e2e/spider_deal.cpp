// Prints the Spider deals that the program makes for a seed and a choice of suits, so that the
// end-to-end scenarios can pick their moves from them instead of reading cards from pixels.
//   spider_deal SEED SUITS [COUNT]
// SUITS is the settings dialog's choice: 0 "1 Type", 1 "2 Types", 2 "4 Types". Prints, for each
// seed from SEED to SEED + COUNT - 1, one block:
//   seed N
//   column0 V ...          (bottom card first; a star marks a face-down card)
//   ...
//   column9 V ...
//   stock V ...            (bottom card first; the top card is the last)
// The deal is the game's own: a Spider view deals it, its settings dialog answered as asked.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "games/Spider.h"
#include "platform/Modal.h"
#include "res/resource.h"

namespace {

void PrintPile(const char* name, const CPile& pile)
{
    std::printf("%s", name);
    for (const auto& card : pile.m_cards)
        std::printf(" %d%s", card->m_value, card->IsFaceDown() ? "*" : "");
    std::printf("\n");
}

void PrintDeal(unsigned seed, int button)
{
    platform::testing::AnswerDialog([button](CDialog& dlg) {
        dlg.ClickButton(button);
        dlg.ClickButton(IDOK);
    });
    CPile::SeedShufflesFrom(seed);
    CSpider view;

    std::printf("seed %u\n", seed);
    char name[16];
    for (int c = 0; c < 10; ++c) {
        std::snprintf(name, sizeof name, "column%d", c);
        PrintPile(name, *view.m_columns[c]);
    }
    PrintPile("stock", *view.m_stock);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: spider_deal SEED SUITS [COUNT]\n");
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const unsigned first = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const int buttons[] = {IDC_ONE_SUIT, IDC_TWO_SUITS, IDC_FOUR_SUITS};
    const long suits = std::strtol(argv[2], nullptr, 10);
    if (suits < 0 || suits > 2) {
        std::fprintf(stderr, "spider_deal: SUITS is 0, 1 or 2\n");
        return 2;
    }
    const long count = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
    platform::testing::InstallModalScript();
    for (long i = 0; i < count; ++i) PrintDeal(first + static_cast<unsigned>(i), buttons[suits]);
    return 0;
}
