#pragma once
// The statistics of every game in a list, with a Reset button that asks first, and OK.
#include "platform/Dialog.h"

class CStatsKeeper;

class CStatsDlg : public CDialog {
public:
    explicit CStatsDlg(CStatsKeeper& keeper);
    ~CStatsDlg() override;

    CListCtrl m_list;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void FillList();
    void OnReset();

    static constexpr const char* kResetQuestion = "Reset the statistics of every game?";

    DECLARE_MESSAGE_MAP()

private:
    CStatsKeeper& m_keeper;
};
