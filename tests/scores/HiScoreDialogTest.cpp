// Admitting a won deal, the name prompt, the list dialog and its Reset, through the modal script.
#include <QFile>

#include <gtest/gtest.h>

#include "ScoresFixture.h"
#include "platform/Resources.h"
#include "res/resource.h"
#include "scores/HiScoreDlg.h"

using platform::testing::AnswerDialog;
using platform::testing::AnswerMessageBox;
using platform::testing::ShownModal;
using platform::testing::ShownModals;

namespace {

// Equals Prompt(1), written out in full so that one test checks the text without the helper.
const std::string kPrompt1 = "Je staat op plaats 1 in de HiScore lijst!!\nGeef je naam:";

// The place is one-based, while m_newPos counts from zero.
std::string Prompt(int place)
{
    return "Je staat op plaats " + std::to_string(place) + " in de HiScore lijst!!\nGeef je naam:";
}

// Answers the name prompt: types the name and presses OK.
void TypeName(const std::string& name)
{
    // The answer runs only when a later AddScore opens the prompt, after this function has
    // returned, so the name is captured by value.
    AnswerDialog([name](CDialog& dlg) {
        dlg.SetDlgItemText(IDC_NAME, name);
        dlg.ClickButton(IDOK);
    });
}

// Answers the list dialog with OK, after the check has looked at the live list.
void CloseList(std::function<void(CHiScoreDlg&)> check = {})
{
    // The check is copied for the same reason as the name in TypeName. It runs before OK, while
    // the list control is still filled; with no check given, the dialog is just closed.
    AnswerDialog([check](CDialog& dlg) {
        // A cast to a reference throws when another dialog is open, so answers queued in the wrong
        // order do not pass unnoticed.
        if (check) check(dynamic_cast<CHiScoreDlg&>(dlg));
        dlg.ClickButton(IDOK);
    });
}

// The four cells of a zero-based row, in column order: position, name, time, score.
std::vector<std::string> Row(const CListCtrl& list, int row)
{
    std::vector<std::string> texts;
    for (int col = 0; col < 4; ++col) texts.push_back(list.GetItemText(row, col));
    return texts;
}

// Leaves out the seconds, so tests that compare with this must check times separately.
std::vector<std::pair<std::string, int>> NamesAndScores(const CHiScoreDlg& table)
{
    std::vector<std::pair<std::string, int>> out;
    for (const auto& e : table.m_entries) out.emplace_back(e->m_name, e->m_score);
    return out;
}

// Fills a table as read at start: the score file holds the same.
void Fill(CHiScoreDlg& table, const std::vector<std::pair<std::string, int>>& entries)
{
    // Entries are appended as given, without ranking, so callers list them from the highest score
    // down. Their time is 0 seconds.
    for (const auto& [name, score] : entries) table.m_entries.push_back(std::make_unique<CHiScoreEntry>(name, score, 0));
    // Comes after the loop, since the stored state has to include the new entries.
    StoreTablesAsRead();
}

}  // namespace

// A plain TEST, as it looks only at the dialog templates and needs neither the score tables nor a
// score folder.
TEST(HiScoreTemplates, ListAndPromptAreBuiltFromTheirTemplates)
{
    const auto* list = platform::FindDialog(IDD_HISCORES);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cx, 186);
    EXPECT_EQ(list->cy, 138);
    // Stops the test on a wrong count, before the lines below index past the end.
    ASSERT_EQ(list->controls.size(), 3u);
    EXPECT_EQ(list->controls[0].id, IDC_SCORE_LIST);
    EXPECT_EQ(list->controls[0].kind, platform::ControlKind::ListView);
    EXPECT_EQ(list->controls[2].id, IDC_RESET);
    EXPECT_EQ(list->controls[2].text, "Reset");

    const auto* name = platform::FindDialog(IDD_HISCORE_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->caption, "Hi score !");
    EXPECT_EQ(name->cx, 186);
    EXPECT_EQ(name->cy, 69);
    ASSERT_EQ(name->controls.size(), 3u);
    EXPECT_EQ(name->controls[0].id, IDC_NAME);  // first in tab order: it has the focus
    EXPECT_EQ(name->controls[1].id, IDC_NAME_PROMPT);
    EXPECT_EQ(name->controls[1].text, "Geef je naam ");

    // Every control's place, size and style, in tab order.
    struct Control {
        platform::ControlKind kind;
        int id;
        const char* text;
        int x, y, cx, cy;
        DWORD style;
    };
    using namespace platform;
    // The ids are written as numbers here, while the checks above use the names from resource.h.
    // Together they pin the values: IDC_SCORE_LIST has to be 1000 and IDC_RESET 1001, so
    // renumbering either side fails the test.
    const std::pair<const platform::DialogDesc*, std::vector<Control>> templates[] = {
        {list,
         {{ControlKind::ListView, 1000, "", 7, 7, 172, 102, WS_BORDER | WS_TABSTOP | 0x1},
          {ControlKind::DefPushButton, 1, "OK", 118, 117, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {ControlKind::PushButton, 1001, "Reset", 25, 117, 50, 14, WS_TABSTOP}}},
        {name,
         {{ControlKind::Edit, 1002, "", 24, 28, 138, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {ControlKind::Static, 1003, "Geef je naam ", 7, 7, 172, 19, SS_CENTER | WS_GROUP},
          {ControlKind::DefPushButton, 1, "OK", 67, 48, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP}}},
    };
    for (const auto& [desc, controls] : templates) {
        // The two traces name the dialog and the control index in a failure message, which the
        // shared checks below could not tell apart.
        SCOPED_TRACE(desc->id);
        EXPECT_EQ(desc->font, "MS Sans Serif");
        EXPECT_EQ(desc->pointSize, 8);
        ASSERT_EQ(desc->controls.size(), controls.size());
        for (size_t i = 0; i < controls.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& c = desc->controls[i];
            const Control& want = controls[i];
            EXPECT_EQ(c.kind, want.kind);
            EXPECT_EQ(c.id, want.id);
            EXPECT_EQ(c.text, want.text);
            EXPECT_EQ(c.x, want.x);
            EXPECT_EQ(c.y, want.y);
            EXPECT_EQ(c.cx, want.cx);
            EXPECT_EQ(c.cy, want.cy);
            EXPECT_EQ(c.style, want.style);
        }
    }
}

// Uses a score of 0 on purpose: an empty table admits any score, even one without points. The 65
// seconds show up as "1:05" in the list and as 65 again after the reload.
TEST_F(ScoresTest, AFirstScoreAsksForANameSavesAndShowsTheList)
{
    CHiScoreDlg& table = theApp.m_hiScoreTables[3];
    AnswerDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME), "");  // nobody entered a name yet
        // The UTF-8 bytes of "Zoë", so the name also passes through the file's one-byte encoding
        // and back.
        dlg.SetDlgItemText(IDC_NAME, "Zo\xC3\xAB");
        dlg.ClickButton(IDOK);
    });
    CloseList([](CHiScoreDlg& dlg) {
        ASSERT_EQ(dlg.m_list.GetItemCount(), 1);
        EXPECT_EQ(Row(dlg.m_list, 0), (std::vector<std::string>{"1", "Zo\xC3\xAB", "1:05", "0"}));
        EXPECT_TRUE(dlg.m_list.GetItemState(0, LVIS_SELECTED));
    });
    // Both dialogs open and close inside this call, so their answers have to be queued by now. The
    // result 1 means the score was admitted.
    EXPECT_EQ(table.AddScore(65, 0), 1);

    const auto& shown = ShownModals();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ShownModal::Kind::Dialog);
    EXPECT_EQ(shown[0].type, static_cast<unsigned>(IDD_HISCORE_NAME));
    EXPECT_EQ(shown[0].caption, "Hi score !");
    EXPECT_EQ(shown[0].texts, std::vector<std::string>{kPrompt1});
    EXPECT_EQ(shown[1].type, static_cast<unsigned>(IDD_HISCORES));
    EXPECT_EQ(shown[1].caption, "Hi Scores");

    EXPECT_EQ(table.m_lastName, "Zo\xC3\xAB");
    EXPECT_EQ(NamesAndScores(table), (std::vector<std::pair<std::string, int>>{{"Zo\xC3\xAB", 0}}));

    // The whole file was written, with the new entry in the Spider table.
    ResetTables();
    // Reads into emptied tables, so the checks below see what AddScore saved and not what it left
    // in memory.
    theApp.LoadScores();
    ASSERT_EQ(theApp.m_hiScoreTables[3].m_entries.size(), 1u);
    EXPECT_EQ(theApp.m_hiScoreTables[3].m_entries.front()->m_name, "Zo\xC3\xAB");
    EXPECT_EQ(theApp.m_hiScoreTables[3].m_entries.front()->m_seconds, 65);
}

// The scores fall from 500 to 100, so each new entry lands at the end and the final list shows the
// names in the order of the calls.
TEST_F(ScoresTest, ThePromptOffersTheLastNameAndEscapeKeepsIt)
{
    CHiScoreDlg& table = theApp.m_hiScoreTables[0];
    TypeName("Ann");
    CloseList();
    table.AddScore(10, 500);

    // Typed over, then Escape: the controls are not read.
    AnswerDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME), "Ann");
        dlg.SetDlgItemText(IDC_NAME, "Bob");
        // Cancel gives up only the typed text: the score is still admitted, under the last name
        // "Ann".
        dlg.ClickButton(IDCANCEL);
    });
    CloseList();
    EXPECT_EQ(table.AddScore(10, 400), 1);
    // Closed without any button: the same.
    AnswerDialog([](CDialog& dlg) { dlg.SetDlgItemText(IDC_NAME, "Cy"); });
    CloseList();
    EXPECT_EQ(table.AddScore(10, 300), 1);
    // Typed and OK: the new name, offered next time.
    TypeName("Dee");
    CloseList();
    table.AddScore(10, 200);
    AnswerDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME), "Dee");
        dlg.ClickButton(IDOK);
    });
    CloseList();
    table.AddScore(10, 100);

    EXPECT_EQ(NamesAndScores(table), (std::vector<std::pair<std::string, int>>{
                                         {"Ann", 500}, {"Ann", 400}, {"Ann", 300}, {"Dee", 200}, {"Dee", 100}}));
    EXPECT_EQ(table.m_lastName, "Dee");
    // Each table keeps its own last name.
    EXPECT_EQ(theApp.m_hiScoreTables[1].m_lastName, "");
}

// The place is one more than the number of entries with at least the new score. For 200 against
// 300, 200, 200, 100 three entries qualify, so the new one becomes fourth and only the 100 moves
// down.
TEST_F(ScoresTest, ANewScoreGoesBelowEqualAndHigherScores)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> before;
        int score;
        int place;  // one-based, as the prompt shows it
    };
    const Case cases[] = {
        {"empty table, score 0", {}, 0, 1},
        {"equal to the one best", {{"a", 300}}, 300, 2},
        {"below equal ones", {{"a", 300}, {"b", 200}, {"c", 200}, {"d", 100}}, 200, 4},
        {"above all", {{"a", 300}, {"b", 200}}, 301, 1},
        {"at the end", {{"a", 300}, {"b", 200}}, 7, 3},
        {"negative", {{"a", 0}}, -5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTables();
        // Without this, ShownModals()[0] below would still be the first case's prompt.
        platform::testing::ClearShownModals();
        CHiScoreDlg& table = theApp.m_hiScoreTables[2];
        Fill(table, c.before);
        TypeName("new");
        // Capturing the case by reference works because AddScore runs this answer within the same
        // pass of the loop.
        CloseList([&c](CHiScoreDlg& dlg) {
            // The newest row is shown selected, and only it.
            for (int row = 0; row < dlg.m_list.GetItemCount(); ++row)
                EXPECT_EQ(dlg.m_list.GetItemState(row, LVIS_SELECTED) != 0, row == c.place - 1) << row;
        });
        EXPECT_EQ(table.AddScore(1, c.score), 1);
        ASSERT_FALSE(ShownModals().empty());
        EXPECT_EQ(ShownModals()[0].texts, std::vector<std::string>{Prompt(c.place)});
        EXPECT_EQ(table.m_newPos, c.place - 1);
        auto expected = c.before;
        // The expected list is the old one with the new entry put in at its zero-based index, so
        // the others must keep their order.
        expected.insert(expected.begin() + (c.place - 1), {"new", c.score});
        EXPECT_EQ(NamesAndScores(table), expected);
    }
}

// The scores run 1000, 900 and so on down to 100. A new 100 would rank below the equal one, in
// eleventh place, and is refused; 101 takes tenth place and pushes out "p9".
TEST_F(ScoresTest, AFullTableAdmitsOnlyAScoreAboveItsLowest)
{
    CHiScoreDlg& table = theApp.m_hiScoreTables[1];
    std::vector<std::pair<std::string, int>> ten;
    for (int i = 0; i < 10; ++i) ten.emplace_back("p" + std::to_string(i), 1000 - 100 * i);  // lowest 100
    Fill(table, ten);
    // Taken after Fill, so the file already holds the ten entries and a later difference can come
    // only from AddScore.
    const auto before = ReadScoreFile();

    EXPECT_EQ(table.AddScore(5, 100), 0);
    // A refused score opens neither the prompt nor the list, which is why no answers are queued
    // for that call.
    EXPECT_TRUE(ShownModals().empty());
    EXPECT_EQ(ReadScoreFile(), before);
    EXPECT_EQ(NamesAndScores(table), ten);

    TypeName("q");
    CloseList([](CHiScoreDlg& dlg) {
        EXPECT_EQ(dlg.m_list.GetItemCount(), 10);
        EXPECT_EQ(Row(dlg.m_list, 9), (std::vector<std::string>{"10", "q", "0:05", "101"}));
        EXPECT_TRUE(dlg.m_list.GetItemState(9, LVIS_SELECTED));
        EXPECT_FALSE(dlg.m_list.GetItemState(0, LVIS_SELECTED));
    });
    EXPECT_EQ(table.AddScore(5, 101), 1);
    EXPECT_EQ(ShownModals()[0].texts, std::vector<std::string>{Prompt(10)});
    auto expected = ten;
    // The list stays at ten: the new entry replaces the last one and does not follow it.
    expected.back() = {"q", 101};
    EXPECT_EQ(NamesAndScores(table), expected);
    EXPECT_EQ(table.m_newPos, 9);
    EXPECT_NE(ReadScoreFile(), before);
}

TEST_F(ScoresTest, TheListShowsColumnsTimesAndItsCaption)
{
    CHiScoreDlg& table = theApp.m_hiScoreTables[4];
    table.m_title = "HiScores: Freecell";
    // The times lie on either side of a full minute. Minutes are not carried into hours: 3725 is
    // 62 * 60 + 5 and shows as "62:05".
    const int seconds[] = {0, 59, 60, 3725};
    const char* const shown[] = {"0:00", "0:59", "1:00", "62:05"};
    for (int i = 0; i < 4; ++i)
        table.m_entries.push_back(std::make_unique<CHiScoreEntry>("n" + std::to_string(i), 40 - i, seconds[i]));

    // Runs once for each showing and captures the arrays above by reference, so it has to be used
    // while this test's locals exist.
    auto check = [&](CHiScoreDlg& dlg) {
        const CListCtrl& list = dlg.m_list;
        // Only the masked bits have to be set and other style bits may differ; the extended style
        // has to match exactly.
        EXPECT_EQ(list.GetStyle() & 0x20Du, 0x20Du);
        EXPECT_EQ(list.GetExtendedStyle(), 0x21u);
        ASSERT_EQ(list.GetColumnCount(), 4);
        const char* const headings[] = {"Pos", "Name       ", "Time", "Score"};
        const int widths[] = {30, 95, 50, 50};
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(list.GetColumnHeading(col), headings[col]);
            EXPECT_EQ(list.GetColumnWidth(col), widths[col]);
        }
        ASSERT_EQ(list.GetItemCount(), 4);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(Row(list, row), (std::vector<std::string>{std::to_string(row + 1), "n" + std::to_string(row),
                                                                shown[row], std::to_string(40 - row)}));
        // No new entry this run: the top row is the one selected.
        EXPECT_TRUE(list.GetItemState(0, LVIS_SELECTED));
        EXPECT_EQ(dlg.GetWindowText(), "HiScores: Freecell");
    };
    // Each showing builds the list anew: the second has the same four columns and rows.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        CloseList(check);
        table.DoModal();
    }
    ASSERT_EQ(ShownModals().size(), 2u);
    EXPECT_EQ(ShownModals()[1].caption, "HiScores: Freecell");
}

// Reset acts on the table in memory and on the open list only. The file keeps the old entries
// until a later save, so closing the dialog must not write it.
TEST_F(ScoresTest, ResetEmptiesTheListAtOnceAndWritesNothing)
{
    CHiScoreDlg& table = theApp.m_hiScoreTables[0];
    Fill(table, {{"a", 30}, {"b", 20}});
    const auto before = ReadScoreFile();

    // No: nothing changes.
    CloseList([](CHiScoreDlg& dlg) {
        // The question opens inside this click, while the list's answer is still running. Its
        // reply therefore has to be queued before DoModal, although it stands below this answer.
        dlg.ClickButton(IDC_RESET);
        EXPECT_EQ(dlg.m_list.GetItemCount(), 2);
        EXPECT_TRUE(dlg.IsOpen());
    });
    AnswerMessageBox(IDNO);
    table.DoModal();
    EXPECT_EQ(table.m_entries.size(), 2u);

    // Yes: the table and the list are empty while the dialog stays open.
    CloseList([](CHiScoreDlg& dlg) {
        dlg.ClickButton(IDC_RESET);
        EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
        // The dialog object is the table itself, so its own entries are what Reset clears.
        EXPECT_TRUE(dlg.m_entries.empty());
        EXPECT_TRUE(dlg.IsOpen());
    });
    AnswerMessageBox(IDYES);
    table.DoModal();

    const auto& shown = ShownModals();
    // Two lists and two questions. A modal is noted when it opens, so each list comes before the
    // question asked from it, and shown[1] is the first question.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].kind, ShownModal::Kind::MessageBox);
    EXPECT_EQ(shown[1].texts, std::vector<std::string>{"Reset Hi scores??"});
    EXPECT_EQ(shown[1].type, MB_YESNO);

    // Reopened: still empty. The file still holds the old entries.
    CloseList([](CHiScoreDlg& dlg) { EXPECT_EQ(dlg.m_list.GetItemCount(), 0); });
    table.DoModal();
    EXPECT_EQ(ReadScoreFile(), before);
    ResetTables();
    // Brings back both entries, which shows that the reset never reached the file.
    theApp.LoadScores();
    EXPECT_EQ(theApp.m_hiScoreTables[0].m_entries.size(), 2u);
}

TEST_F(ScoresTest, AFailedSaveInsideAddScoreKeepsTheEntryAndStillShowsTheList)
{
    const std::string plain = theApp.m_dataDir + "plain";
    {
        // The inner block closes the file before its path is used as a folder.
        QFile f(QString::fromStdString(plain));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A regular file in the path makes creating the folder fail for root too, which removed write
    // permission would not. The trailing slash is needed, as file names are appended directly to
    // m_dataDir.
    theApp.m_dataDir = plain + "/scores/";  // below a regular file: no folder can be made there

    CHiScoreDlg& table = theApp.m_hiScoreTables[0];
    TypeName("Ann");
    // The failure message comes between the two dialogs, since AddScore saves after the name is
    // entered and before it shows the list.
    AnswerMessageBox(IDOK);
    CloseList([](CHiScoreDlg& dlg) { EXPECT_EQ(dlg.m_list.GetItemCount(), 1); });
    // The result tells that the score was admitted, not that it was saved.
    EXPECT_EQ(table.AddScore(30, 700), 1);

    const auto& shown = ShownModals();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].type, static_cast<unsigned>(IDD_HISCORE_NAME));
    EXPECT_EQ(shown[1].kind, ShownModal::Kind::MessageBox);
    EXPECT_EQ(shown[1].texts, std::vector<std::string>{"can't write scores!"});
    EXPECT_EQ(shown[1].type, MB_OK);
    EXPECT_EQ(shown[2].type, static_cast<unsigned>(IDD_HISCORES));
    // The entry stays in memory after the failed save, so the player's score is not lost for this
    // run.
    EXPECT_EQ(NamesAndScores(table), (std::vector<std::pair<std::string, int>>{{"Ann", 700}}));
}
