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
#include "tests/games/CruelSearch.h"
#include "tests/games/FreecellSearch.h"
#include "tests/games/GolfSearch.h"
#include "tests/games/KlondikePlayer.h"
#include "tests/games/PlayMoves.h"
#include "tests/games/SpiderSearch.h"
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
        AnswerSuits();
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
    BOOL m_autoFlip = theApp.m_bAutoFlip;
    std::unique_ptr<View> m_view;

public:
    ~KeyPlayTest() override
    {
        m_view.reset();
        theApp.m_bAutoFlip = m_autoFlip;
    }
    // One suit, the settings dialog's first choice, then OK.
    static void AnswerSuits()
    {
        if constexpr (std::is_same_v<View, CSpider>)
            platform::testing::AnswerDialog([](CDialog& dlg) {
                dlg.ClickButton(IDC_ONE_SUIT);
                dlg.ClickButton(IDOK);
            });
    }
};

using KlondikeKeys = KeyPlayTest<CSolitaire>;
using GolfKeys = KeyPlayTest<CGolf>;
using FreecellKeys = KeyPlayTest<CFreecell>;
using CruelKeys = KeyPlayTest<CCruel>;
using SpiderKeys = KeyPlayTest<CSpider>;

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

// With Auto flip off, as a careful player: each face-down card about to be played from or onto is
// turned by a click first. Home moves are double-clicks (the full stop), column moves drags,
// redeals clicks on the deal place.
TEST_F(CruelKeys, WinsASeededDealByKeysAloneWithTheMouseScore)
{
    theApp.m_bAutoFlip = FALSE;
    std::vector<CruelMove> found;
    const unsigned seed = FirstWonSeed(V(), 200, [&] {
        CruelSearch search(PositionOf(V()));
        if (!search.Solve(100000)) return false;
        found = search.m_moves;
        return true;
    });
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    const auto play = [this, &found](CPlayMoves& moves) {
        const auto turnUp = [&moves](CPile* pile) {
            if (!pile->IsEmpty() && pile->GetTop()->IsFaceDown()) moves.Click(pile);
        };
        for (size_t i = 0; i < found.size() && !V().m_gameOver; ++i) {
            const CruelMove& m = found[i];
            CPile* from = m.from >= 0 ? V().m_columns[m.from] : nullptr;
            switch (m.kind) {
            case CruelMove::Home:
                turnUp(from);
                if (i + 1 == found.size()) platform::testing::SetTickCount(kStartTick + 60500);
                moves.DoubleClick(from);
                break;
            case CruelMove::Column:
                turnUp(from);
                turnUp(V().m_columns[m.to]);
                moves.Drag(from, from->GetTop(), V().m_columns[m.to]);
                break;
            case CruelMove::Redeal:
                moves.Click(V().m_stock);
                break;
            }
        }
    };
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

    std::vector<SpiderMove> found;
    unsigned seed = 1;
    for (; seed <= 20 && found.empty(); ++seed) {
        AnswerSuits();
        CPile::SeedShufflesFrom(seed);
        V().OnNewGame();
        SpiderSearch search;
        if (search.Solve(PositionOf(V()), 60000)) found = search.m_moves;
    }
    ASSERT_FALSE(found.empty()) << "no deal won in the seeds tried";
    --seed;
    SCOPED_TRACE("seed " + std::to_string(seed));

    const auto play = [this, &found](CPlayMoves& moves) {
        for (size_t i = 0; i < found.size() && !V().m_gameOver; ++i) {
            const SpiderMove& m = found[i];
            if (i + 1 == found.size()) platform::testing::SetTickCount(kStartTick + 60500);
            if (m.from < 0) {
                moves.Click(V().m_stock);
            } else {
                CPile* from = V().m_columns[m.from];
                moves.Drag(from, std::next(from->m_cards.begin(), m.start)->get(), V().m_columns[m.to]);
            }
            for (CPile* column : V().m_columns)
                if (!V().m_gameOver && !column->IsEmpty() && column->GetTop()->IsFaceDown()) moves.Click(column);
        }
    };
    CMouseMoves mouse(V());
    const WonDeal byMouse = PlaySeed(V(), theApp.m_hiScoreTables[3], seed, "Mouse", mouse, play, AnswerSuits);
    CKeyMoves keys(V());
    const WonDeal byKeys = PlaySeed(V(), theApp.m_hiScoreTables[3], seed, "Keys", keys, play, AnswerSuits);
    ExpectSameWin(byMouse, byKeys, keys);
    EXPECT_EQ(byKeys.seconds, 60);
    EXPECT_EQ(V().m_completed->GetCount(), 104);
}

}  // namespace
