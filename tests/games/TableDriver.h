#pragma once
// Drives a game view as the player does: presses, releases, double-clicks and drags at the places
// where the cards lie, and guards for the state a test borrows from the application.
#include <filesystem>
#include <list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Brevanto.h"
#include "platform/Modal.h"
#include "platform/Ticks.h"
#include "res/resource.h"
#include "table/Cardgame.h"

namespace gamestest {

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

// Empties every pile of the table, so a test can lay out only the cards it needs.
inline void ClearPiles(CCardgame& view)
{
    for (auto& pile : view.m_piles) pile->Clear();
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
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    }
    // Ten entries that no deal can beat, so a won deal asks "Start new game?".
    void FillUnbeatable()
    {
        m_table.m_entries.clear();
        for (int i = 0; i < 10; ++i)
            m_table.m_entries.push_back(std::make_unique<CHiScoreEntry>("Best", 1000000 - i, 1));
    }
    // An empty table whose score file goes to a fresh folder of the test's own, removed again
    // when the guard ends; returns the folder.
    std::filesystem::path EmptyInFreshFolder(const std::string& name)
    {
        m_table.m_entries.clear();
        m_folder = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(m_folder);
        theApp.m_dataDir = m_folder.string() + "/";
        return m_folder;
    }

private:
    CHiScoreDlg& m_table;
    std::list<std::unique_ptr<CHiScoreEntry>> m_saved;
    std::string m_lastName;
    int m_newPos;
    std::string m_dataDir;
    std::filesystem::path m_folder;
};

// Scripts the end of a deal that enters the hi scores: the name prompt takes 'name', then the list
// is closed.
inline void AnswerNamePromptAndList(const std::string& name)
{
    platform::testing::AnswerDialog([name](CDialog& prompt) {
        prompt.SetDlgItemText(IDC_NAME, name);
        prompt.ClickButton(IDOK);
    });
    platform::testing::AnswerDialog([](CDialog& list) { list.ClickButton(IDOK); });
}

// The won deal is the table's only entry, under 'name', and was saved in 'folder'; every dialog
// scripted was shown, and no "You did it!" question came instead.
inline void ExpectSoleHiScore(const CHiScoreDlg& table, const std::string& name, int score, int seconds,
                              const std::filesystem::path& folder)
{
    ASSERT_EQ(table.m_entries.size(), 1u);
    EXPECT_EQ(table.m_entries.front()->m_name, name);
    EXPECT_EQ(table.m_entries.front()->m_score, score);
    EXPECT_EQ(table.m_entries.front()->m_seconds, seconds);
    EXPECT_EQ(platform::testing::UnansweredCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "Scores.dat"));
    for (const auto& shown : platform::testing::ShownModals())
        for (const auto& text : shown.texts) EXPECT_EQ(text.find("You did it!"), std::string::npos);
}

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
