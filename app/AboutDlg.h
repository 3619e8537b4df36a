#pragma once
// The About box: icon, version, credit and web address, and OK.
#include "platform/Dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()
};
