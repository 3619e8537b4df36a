#pragma once
// The prompt that tells the player the place earned and asks for a name.
#include <string>

#include "platform/Dialog.h"

class CHiScoreNameDlg : public CDialog {
public:
    explicit CHiScoreNameDlg(CWnd* parent = nullptr);
    ~CHiScoreNameDlg() override;

    std::string m_name;    // the edit field IDC_NAME
    std::string m_prompt;  // the static text IDC_NAME_PROMPT

    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
