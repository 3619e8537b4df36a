#pragma once
// Drives a game view as the player does: presses, releases, double-clicks and drags at the places
// where the cards lie, and guards for the state a test borrows from the application.
#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <type_traits>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/Brevanto.h"
#include "games/Spider.h"
#include "platform/Dialog.h"
#include "platform/Modal.h"
#include "platform/Ticks.h"
#include "res/resource.h"
#include "table/Cardgame.h"

namespace gamestest {

// Spider asks for its suits before every deal: the next dialog is answered with one suit, then
// OK. The other games ask nothing.
template <class View>
void AnswerOneSuit()
{
    if constexpr (std::is_same_v<View, CSpider>)
        platform::testing::AnswerDialog([](CDialog& dlg) {
            dlg.ClickButton(IDC_ONE_SUIT);
            dlg.ClickButton(IDOK);
        });
}

// After the win of a deal a hint or the demo helped with: no name was asked for, and the win
// message said that the deal does not enter the hi-score list.
inline ::testing::AssertionResult SaidAssistedWin()
{
    bool said = false;
    for (const auto& shown : platform::testing::ShownModals()) {
        if (shown.type == static_cast<unsigned>(IDD_HISCORE_NAME))
            return ::testing::AssertionFailure() << "the name was asked for";
        for (const auto& text : shown.texts)
            if (text.find("You did it!") != std::string::npos &&
                text.find("does not enter the hi-score list") != std::string::npos)
                said = true;
    }
    if (!said) return ::testing::AssertionFailure() << "no win message said the deal stays off the hi-score list";
    return ::testing::AssertionSuccess();
}

// Lets the posted outcome of the running search of the hint, the verdict or the demo arrive. A
// search that never ends fails the test instead of hanging it.
inline bool WaitForSearch()
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (theApp.m_assist.Searching()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    return true;
}

// Brings every card's rectangle up to date, as a paint does.
inline void LayoutAll(CCardgame& view)
{
    for (auto& pile : view.m_piles) pile->Layout();
}

// A point in the visible strip of a card: near its top-left corner, where the cards above leave it
// showing.
inline CPoint CardPoint(const CCard* card)
{
    return {card->m_rect.left + 10, card->m_rect.top + 3};
}

// The middle of a pile's top card, or of the pile's first-card place when it is empty.
inline CPoint TopPoint(CCardgame& view, CPile* pile)
{
    LayoutAll(view);
    const CRect r = pile->IsEmpty() ? pile->m_rect : pile->GetTop()->m_rect;
    const int height = theApp.m_cardHeight;
    return {r.left + theApp.m_cardWidth / 2, r.top + height / 2};
}

template <class View>
void Click(View& view, CPoint p)
{
    view.OnLButtonDown(0, p);
    view.OnLButtonUp(0, p);
}

// A quick double-click as the window delivers it: press, release, double-click, release.
template <class View>
void DoubleClick(View& view, CPoint p)
{
    view.OnLButtonDown(0, p);
    view.OnLButtonUp(0, p);
    view.OnLButtonDblClk(0, p);
    view.OnLButtonUp(0, p);
}

template <class View>
void Drag(View& view, CPoint from, CPoint to)
{
    view.OnLButtonDown(0, from);
    view.OnMouseMove(0, to);
    view.OnLButtonUp(0, to);
}

// The same for a view known only as a table: the events go through its message map, as the
// window delivers them.
inline void Click(CCardgame& view, CPoint p)
{
    view.DispatchPoint(MsgKind::LButtonDown, 0, p);
    view.DispatchPoint(MsgKind::LButtonUp, 0, p);
}
inline void DoubleClick(CCardgame& view, CPoint p)
{
    view.DispatchPoint(MsgKind::LButtonDown, 0, p);
    view.DispatchPoint(MsgKind::LButtonUp, 0, p);
    view.DispatchPoint(MsgKind::LButtonDblClk, 0, p);
    view.DispatchPoint(MsgKind::LButtonUp, 0, p);
}
inline void Drag(CCardgame& view, CPoint from, CPoint to)
{
    view.DispatchPoint(MsgKind::LButtonDown, 0, from);
    view.DispatchPoint(MsgKind::MouseMove, 0, to);
    view.DispatchPoint(MsgKind::LButtonUp, 0, to);
}

// Empties every pile of the table, so a test can lay out only the cards it needs.
inline void ClearPiles(CCardgame& view)
{
    for (auto& pile : view.m_piles) pile->Clear();
}

// A folder of this test process's own under the test's temporary folder: two runs of the tests at
// once (a plain and a sanitizer build, say) must not write each other's score files.
inline std::filesystem::path ProcessTempDir(const std::string& name)
{
    return std::filesystem::path(::testing::TempDir()) / (name + "." + std::to_string(::getpid()));
}

inline int CountCards(CCardgame& view)
{
    int n = 0;
    for (auto& pile : view.m_piles) n += pile->GetCount();
    return n;
}

// Borrows one of the application's hi-score tables and gives it back as it was.
class HiScoreTableGuard {
public:
    explicit HiScoreTableGuard(CHiScoreDlg& table)
        : m_table(table), m_lastName(table.m_lastName), m_newPos(table.m_newPos), m_dataDir(theApp.m_dataDir)
    {
        m_saved.swap(table.m_entries);
    }
    ~HiScoreTableGuard()
    {
        m_table.m_entries.swap(m_saved);
        m_table.m_lastName = m_lastName;
        m_table.m_newPos = m_newPos;
        theApp.m_dataDir = m_dataDir;
    }
    // Ten entries that no deal can beat, so a won deal asks "Start new game?".
    void FillUnbeatable()
    {
        m_table.m_entries.clear();
        for (int i = 0; i < 10; ++i)
            m_table.m_entries.push_back(std::make_unique<CHiScoreEntry>("Best", 1000000 - i, 1));
    }

private:
    CHiScoreDlg& m_table;
    std::list<std::unique_ptr<CHiScoreEntry>> m_saved;
    std::string m_lastName;
    int m_newPos;
    std::string m_dataDir;
};

// Deals seeds 1, 2, ... up to maxSeed until 'solve' (which reads the view's fresh deal) finds how
// to win it; returns that seed, or 0 when none was won.
template <class View, class Solve>
unsigned FirstWonSeed(View& view, unsigned maxSeed, Solve solve)
{
    for (unsigned seed = 1; seed <= maxSeed; ++seed) {
        CPile::SeedShufflesFrom(seed);
        view.OnNewGame();
        if (solve()) return seed;
    }
    return 0;
}

// The way of a won deal into a hi-score table: the table is borrowed empty, its file goes to a
// fresh folder, the name prompt is answered with 'name' and the list shown after it is closed.
class HiScoreWinScript {
public:
    HiScoreWinScript(CHiScoreDlg& table, const std::string& folder, std::string name)
        : m_table(table), m_guard(table), m_dir(ProcessTempDir(folder)),
          m_name(std::move(name))
    {
        table.m_entries.clear();
        std::filesystem::remove_all(m_dir);
        theApp.m_dataDir = m_dir.string() + "/";
        platform::testing::AnswerDialog([typed = m_name](CDialog& prompt) {
            prompt.SetDlgItemText(IDC_NAME, typed);
            prompt.ClickButton(IDOK);
        });
        platform::testing::AnswerDialog([](CDialog& list) { list.ClickButton(IDOK); });
    }
    ~HiScoreWinScript() { std::filesystem::remove_all(m_dir); }

    // The one entry of the table is the deal's, under the name typed; the file has been written,
    // both dialogs were answered and no "You did it!" message was shown.
    void ExpectEntered(int score, int seconds) const
    {
        ASSERT_EQ(m_table.m_entries.size(), 1u);
        EXPECT_EQ(m_table.m_entries.front()->m_name, m_name);
        EXPECT_EQ(m_table.m_entries.front()->m_score, score);
        EXPECT_EQ(m_table.m_entries.front()->m_seconds, seconds);
        EXPECT_EQ(platform::testing::UnansweredCount(), 0);
        EXPECT_TRUE(std::filesystem::exists(m_dir / "Scores.dat"));
        for (const auto& shown : platform::testing::ShownModals())
            for (const auto& text : shown.texts) EXPECT_EQ(text.find("You did it!"), std::string::npos);
    }

private:
    CHiScoreDlg& m_table;
    HiScoreTableGuard m_guard;
    std::filesystem::path m_dir;
    std::string m_name;
};

// The modal seam for one test, and the real tick counter and shuffle seeds afterwards.
class SeamGuard {
public:
    SeamGuard()
    {
        platform::testing::InstallModalScript();
        platform::testing::ClearShownModals();
    }
    ~SeamGuard()
    {
        platform::testing::RemoveModalScript();
        platform::testing::ClearShownModals();
        platform::testing::UseRealTickCount();
        CPile::SeedShufflesFromClock();
    }
};

}  // namespace gamestest
