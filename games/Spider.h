#pragma once
// Spider: 104 cards of one, two or four suits in ten columns, built down whatever the suit; only a
// run of one suit moves as a whole, and a king-to-ace run of one suit leaves the columns for the
// completed row. The stock deals a row, one card onto every column, ten at a time.
#include "platform/Dialog.h"
#include "table/Cardgame.h"

// Asks, before every deal, how many suits it is played with.
class CSpiderSettingsDlg : public CDialog {
public:
    explicit CSpiderSettingsDlg(CWnd* parent = nullptr);
    ~CSpiderSettingsDlg() override;

    // The button pressed in: 0 "1 Type", 1 "2 Types", 2 "4 Types".
    int m_suits = 0;

    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};

// The stock's fill for a choice of the settings dialog: decks and suit mask (bit s for suit s),
// all of them 104 cards. A choice outside the three plays one suit.
struct CSpiderFill {
    int m_decks;
    int m_suitMask;
};
CSpiderFill SpiderFill(int suits);

class CSpider : public CCardgame {
    DECLARE_DYNCREATE(CSpider)

public:
    CSpider();

    CPile* m_stock = nullptr;
    CPile* m_completed = nullptr;  // the runs that left the columns, fanned to the right
    CPile* m_columns[10] = {};

    void LayoutTable();
    // One card face up onto every column, empty ones too.
    void DealRow();
    // Whether a run whose lowest card is 'card' may go onto 'target' (its top card 'targetTop',
    // null when it is empty): 1 yes, 0 no.
    int CanDrop(const CPile* source, const CCard* card, const CPile* target, const CCard* targetTop) const;
    // Moves every complete run on top of a column to the completed row; ends the deal when all
    // columns are empty.
    void RemoveCompleteRuns();

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    void OnNewGame();
    // The suits of the last deal, as the dialog's choice (-1 before the first deal).
    int m_suitChoice = -1;

    // The settings dialog's choice (0, 1, 2 as in CSpiderSettingsDlg::m_suits) taken for every
    // following deal without asking; -1 asks again. For a run that deals with no window to show a
    // dialog in (the command line's solve).
    static void PresetSuitChoice(int choice);

    DECLARE_MESSAGE_MAP()
};
