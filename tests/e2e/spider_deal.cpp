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

#include "DealPrinter.h"
#include "games/Spider.h"
#include "platform/Modal.h"
#include "res/resource.h"

namespace {

void PrintDeal(unsigned seed, int button)
{
    platform::testing::AnswerDialog([button](CDialog& dlg) {
        dlg.ClickButton(button);
        dlg.ClickButton(IDOK);
    });
    CPile::SeedShufflesFrom(seed);
    CSpider view;
    deal_printer::PrintColumns(view.m_columns, 10);
    deal_printer::PrintPile("stock", *view.m_stock);
}

}  // namespace

int main(int argc, char** argv)
{
    const int buttons[] = {IDC_ONE_SUIT, IDC_TWO_SUITS, IDC_FOUR_SUITS};
    const long suits = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (suits < 0 || suits > 2) {
        std::fprintf(stderr, "spider_deal: SUITS is 0, 1 or 2\n");
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    platform::testing::InstallModalScript();
    return deal_printer::PrintSeeds(argc, argv, 1, "spider_deal SEED SUITS [COUNT]",
                                    [&](unsigned seed) { PrintDeal(seed, buttons[suits]); });
}
