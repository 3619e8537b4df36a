// Whole seeded deals won twice, once with the mouse and once by key events alone into the view's
// widget, with the same moves: both end in the name prompt with the same score and time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "games/Freecell.h"
#include "games/Golf.h"
#include "games/Solitaire.h"
#include "res/resource.h"
#include "tests/games/FreecellSearch.h"
#include "tests/games/GolfSearch.h"
#include "tests/games/KlondikePlayer.h"
#include "tests/games/PlayMoves.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;

namespace {

constexpr DWORD kStartTick = 4000000;

struct WonDeal {
    bool won = false;
    int score = -1;
    int seconds = -1;
    int namePrompts = 0;
};

// Deals 'seed', lets 'play' make its moves with 'moves', and reads what the end of the deal
// entered into an empty hi-score table under 'name'.
template <class View>
WonDeal PlaySeed(View& view, CHiScoreDlg& table, unsigned seed, const std::string& name, CPlayMoves& moves,
                 const std::function<void(CPlayMoves&)>& play)
{
    HiScoreTableGuard scores(table);
    scores.EmptyInFreshFolder("keys-" + name);
    platform::testing::ClearShownModals();
    AnswerNamePromptAndList(name);
    platform::testing::SetTickCount(kStartTick);
    CPile::SeedShufflesFrom(seed);
    view.OnNewGame();
    play(moves);

    WonDeal deal;
    deal.won = view.m_gameOver != FALSE;
    for (const auto& shown : platform::testing::ShownModals())
        if (shown.kind == platform::testing::ShownModal::Kind::Dialog && shown.type == IDD_HISCORE_NAME)
            ++deal.namePrompts;
    if (table.m_entries.size() == 1 && table.m_entries.front()->m_name == name) {
        deal.score = table.m_entries.front()->m_score;
        deal.seconds = table.m_entries.front()->m_seconds;
    }
    // A deal that was not won leaves the scripted answers unused.
    platform::testing::RemoveModalScript();
    platform::testing::InstallModalScript();
    return deal;
}

template <class View>
class KeyPlayTest : public ::testing::Test {
protected:
    KeyPlayTest()
    {
        platform::testing::SetTickCount(kStartTick);
        CPile::SeedShufflesFrom(1);
        m_view = std::make_unique<View>();
        m_view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        LayoutAll(*m_view);
    }

    // The mouse's and the keyboard's games of the same seed and moves agree to the point.
    void ExpectSameWin(const WonDeal& mouse, const WonDeal& keys, const CKeyMoves& keyMoves)
    {
        ASSERT_TRUE(mouse.won);
        EXPECT_TRUE(keys.won);
        EXPECT_EQ(mouse.namePrompts, 1);
        EXPECT_EQ(keys.namePrompts, 1);
        EXPECT_GT(mouse.score, 0);
        EXPECT_EQ(keys.score, mouse.score);
        EXPECT_EQ(keys.seconds, mouse.seconds);
        EXPECT_GT(keyMoves.KeyCount(), 0);
    }

    View& V() { return *m_view; }
    SeamGuard m_seams;
    std::unique_ptr<View> m_view;
};

using KlondikeKeys = KeyPlayTest<CSolitaire>;
using GolfKeys = KeyPlayTest<CGolf>;
using FreecellKeys = KeyPlayTest<CFreecell>;

TEST_F(KlondikeKeys, WinsASeededDealByKeysAloneWithTheMouseScore)
{
    CHiScoreDlg& table = theApp.m_hiScoreTables[0];
    const auto play = [this](CPlayMoves& moves) {
        GreedyPlayer player(V(), moves);
        bool late = false;
        player.m_beforeAction = [&late](int homeCards, int) {
            // The last card is about to go home, 100 seconds after the first press.
            if (homeCards == 51 && !late) {
                platform::testing::SetTickCount(kStartTick + 100999);
                late = true;
            }
        };
        player.Play(3000);
    };
    CMouseMoves mouse(V());
    WonDeal byMouse;
    unsigned seed = 1;
    for (; seed <= 400 && !byMouse.won; ++seed) byMouse = PlaySeed(V(), table, seed, "Mouse", mouse, play);
    ASSERT_TRUE(byMouse.won) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed - 1));

    CKeyMoves keys(V());
    const WonDeal byKeys = PlaySeed(V(), table, seed - 1, "Keys", keys, play);
    ExpectSameWin(byMouse, byKeys, keys);
    EXPECT_EQ(byKeys.seconds, 100);
    for (CPile* home : V().m_homes) EXPECT_EQ(home->GetCount(), 13);
}

TEST_F(GolfKeys, WinsASeededDealByKeysAloneWithTheMouseScore)
{
    std::vector<int> found;
    unsigned seed = 1;
    for (; seed <= 200 && found.empty(); ++seed) {
        CPile::SeedShufflesFrom(seed);
        V().OnNewGame();
        GolfSearch search(PositionOf(V()));
        if (search.Solve(200000)) found = search.m_moves;
    }
    ASSERT_FALSE(found.empty()) << "no deal won in the seeds tried";
    --seed;
    SCOPED_TRACE("seed " + std::to_string(seed));

    const auto play = [this, &found](CPlayMoves& moves) {
        for (size_t i = 0; i < found.size() && !V().m_gameOver; ++i) {
            if (i + 1 == found.size()) platform::testing::SetTickCount(kStartTick + 60500);
            moves.Click(found[i] < 0 ? V().m_stock : V().m_columns[found[i]]);
        }
    };
    CMouseMoves mouse(V());
    const WonDeal byMouse = PlaySeed(V(), theApp.m_hiScoreTables[2], seed, "Mouse", mouse, play);
    CKeyMoves keys(V());
    const WonDeal byKeys = PlaySeed(V(), theApp.m_hiScoreTables[2], seed, "Keys", keys, play);
    ExpectSameWin(byMouse, byKeys, keys);
    EXPECT_EQ(byKeys.seconds, 60);
    EXPECT_EQ(V().m_waste->GetCount(), 52);
}

// Runs and cells by carrying cards, homes from the cells by the full stop (a double-click).
TEST_F(FreecellKeys, WinsASeededDealByKeysAloneWithTheMouseScore)
{
    std::vector<FreecellMove> found;
    unsigned seed = 1;
    for (; seed <= 50 && found.empty(); ++seed) {
        CPile::SeedShufflesFrom(seed);
        V().OnNewGame();
        if (!SolveFreecell(PositionOf(V()), 100000, &found)) found.clear();
    }
    ASSERT_FALSE(found.empty()) << "no deal won in the seeds tried";
    --seed;
    SCOPED_TRACE("seed " + std::to_string(seed));

    const auto play = [this, &found](CPlayMoves& moves) {
        std::vector<CPile*> piles;
        for (auto& pile : V().m_piles) piles.push_back(pile.get());
        FreecellPosition expected = PositionOf(V());
        for (size_t i = 0; i < found.size() && !V().m_gameOver; ++i) {
            const FreecellMove& m = found[i];
            CPile* from = piles[m.from];
            if (i + 1 == found.size()) platform::testing::SetTickCount(kStartTick + 100999);
            const bool toHome = m.to >= FreecellPosition::kHome && m.to < FreecellPosition::kCell;
            if (toHome && m.from >= FreecellPosition::kCell) {
                moves.DoubleClick(from);
            } else {
                const CCard* lowest = std::next(from->m_cards.begin(), from->GetCount() - m.count)->get();
                moves.Drag(from, lowest, piles[m.to]);
            }
            Apply(expected, m);
            ASSERT_EQ(PositionOf(V()).piles, expected.piles) << "move " << i;
        }
    };
    CMouseMoves mouse(V());
    const WonDeal byMouse = PlaySeed(V(), theApp.m_hiScoreTables[4], seed, "Mouse", mouse, play);
    CKeyMoves keys(V());
    const WonDeal byKeys = PlaySeed(V(), theApp.m_hiScoreTables[4], seed, "Keys", keys, play);
    ExpectSameWin(byMouse, byKeys, keys);
    EXPECT_EQ(byKeys.seconds, 100);
}

}  // namespace
