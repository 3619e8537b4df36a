// Whole seeded deals won twice, once with the mouse and once by key events alone into the view's
// widget, with the same moves: both end in the name prompt with the same score and time.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "games/Cruel.h"
#include "games/Freecell.h"
#include "games/Golf.h"
#include "games/Solitaire.h"
#include "games/Spider.h"
#include "res/resource.h"
#include "tests/games/PlayMoves.h"
#include "tests/games/SolverMoves.h"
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

// Deals 'seed' (after 'beforeDeal', which may answer a game's question at a new deal), lets
// 'play' make its moves with 'moves', and reads what the end of the deal entered into an empty
// hi-score table under 'name'.
template <class View>
WonDeal PlaySeed(View& view, CHiScoreDlg& table, unsigned seed, const std::string& name, CPlayMoves& moves,
                 const std::function<void(CPlayMoves&)>& play, const std::function<void()>& beforeDeal = {})
{
    platform::testing::ClearShownModals();
    if (beforeDeal) beforeDeal();
    HiScoreWinScript script(table, "keys-" + name, name);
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
        // Spider asks for its suits at every new deal, its first one too.
        AnswerOneSuit<View>();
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

    // Plays the solver's line through the moves given, the table checked after each; the clock
    // stands 'lastTick' ms after the start when the last move is made.
    // With homeByDoubleClick, cards go home by double-clicks (the full stop by keys).
    std::function<void(CPlayMoves&)> PlayLine(const std::vector<solver::Move>& line, DWORD lastTick,
                                              bool homeByDoubleClick = false)
    {
        return [this, &line, lastTick, homeByDoubleClick](CPlayMoves& moves) {
            EXPECT_TRUE(PlaySolverLine(
                V(), moves, line,
                [&](std::size_t i) {
                    if (i + 1 == line.size()) platform::testing::SetTickCount(kStartTick + lastTick);
                },
                homeByDoubleClick));
        };
    }

    View& V() { return *m_view; }
    SeamGuard m_seams;
    BOOL m_autoFlip = theApp.m_bAutoFlip;
    std::unique_ptr<View> m_view;

public:
    ~KeyPlayTest() override
    {
        m_view.reset();
        theApp.m_bAutoFlip = m_autoFlip;
    }
};

using KlondikeKeys = KeyPlayTest<CSolitaire>;
using GolfKeys = KeyPlayTest<CGolf>;
using FreecellKeys = KeyPlayTest<CFreecell>;
using CruelKeys = KeyPlayTest<CCruel>;
using SpiderKeys = KeyPlayTest<CSpider>;

TEST_F(KlondikeKeys, WinsASeededDealByKeysAloneWithTheMouseScore)
{
    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 50, 3000, &line);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    // The last card goes home 100 seconds after the first press.
    const auto play = PlayLine(line, 100999);
    CMouseMoves mouse(V());
    const WonDeal byMouse = PlaySeed(V(), theApp.m_hiScoreTables[0], seed, "Mouse", mouse, play);
    CKeyMoves keys(V());
    const WonDeal byKeys = PlaySeed(V(), theApp.m_hiScoreTables[0], seed, "Keys", keys, play);
    ExpectSameWin(byMouse, byKeys, keys);
    EXPECT_EQ(byKeys.seconds, 100);
    for (CPile* home : V().m_homes) EXPECT_EQ(home->GetCount(), 13);
}

TEST_F(GolfKeys, WinsASeededDealByKeysAloneWithTheMouseScore)
{
    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 200, 2000, &line);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    const auto play = PlayLine(line, 60500);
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
    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 50, 2000, &line);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    const auto play = PlayLine(line, 100999, true);
    CMouseMoves mouse(V());
    const WonDeal byMouse = PlaySeed(V(), theApp.m_hiScoreTables[4], seed, "Mouse", mouse, play);
    CKeyMoves keys(V());
    const WonDeal byKeys = PlaySeed(V(), theApp.m_hiScoreTables[4], seed, "Keys", keys, play);
    ExpectSameWin(byMouse, byKeys, keys);
    EXPECT_EQ(byKeys.seconds, 100);
}

// With Auto flip off, as a careful player: each face-down card about to be played from or onto is
// turned by a click first. Home moves are double-clicks (the full stop), column moves drags,
// redeals clicks on the deal place.
TEST_F(CruelKeys, WinsASeededDealByKeysAloneWithTheMouseScore)
{
    theApp.m_bAutoFlip = FALSE;
    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 200, 2000, &line);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    const auto play = PlayLine(line, 60500, true);
    CMouseMoves mouse(V());
    const WonDeal byMouse = PlaySeed(V(), theApp.m_hiScoreTables[1], seed, "Mouse", mouse, play);
    CKeyMoves keys(V());
    const WonDeal byKeys = PlaySeed(V(), theApp.m_hiScoreTables[1], seed, "Keys", keys, play);
    ExpectSameWin(byMouse, byKeys, keys);
    EXPECT_EQ(byKeys.seconds, 60);
    for (CPile* home : V().m_homes) EXPECT_EQ(home->GetCount(), 13);
}

// One suit, Auto flip off: every uncovered face-down card is turned by a click.
TEST_F(SpiderKeys, WinsASeededOneSuitDealByKeysAloneWithTheMouseScore)
{
    theApp.m_bAutoFlip = FALSE;
    // The score file is read back into all five tables: each is borrowed and given back.
    std::vector<std::unique_ptr<HiScoreTableGuard>> tables;
    for (auto& table : theApp.m_hiScoreTables) tables.push_back(std::make_unique<HiScoreTableGuard>(table));

    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 20, 3000, &line, AnswerOneSuit<CSpider>);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    const auto play = PlayLine(line, 60500);
    CMouseMoves mouse(V());
    const WonDeal byMouse = PlaySeed(V(), theApp.m_hiScoreTables[3], seed, "Mouse", mouse, play, AnswerOneSuit<CSpider>);
    CKeyMoves keys(V());
    const WonDeal byKeys = PlaySeed(V(), theApp.m_hiScoreTables[3], seed, "Keys", keys, play, AnswerOneSuit<CSpider>);
    ExpectSameWin(byMouse, byKeys, keys);
    EXPECT_EQ(byKeys.seconds, 60);
    EXPECT_EQ(V().m_completed->GetCount(), 104);
}

}  // namespace
