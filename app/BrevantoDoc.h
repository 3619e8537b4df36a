#pragma once
// The document: it holds no data. The game views are attached to it and set its title, which the
// frame shows in its caption.
#include "platform/Wnd.h"

class CBrevantoDoc : public CDocument {
    DECLARE_DYNCREATE(CBrevantoDoc)
public:
    CBrevantoDoc();
    ~CBrevantoDoc() override;

    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

    DECLARE_MESSAGE_MAP()
};
