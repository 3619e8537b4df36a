// The empty document.
#include "app/BrevantoDoc.h"

BEGIN_MESSAGE_MAP(CBrevantoDoc, CDocument)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CBrevantoDoc)

CBrevantoDoc::CBrevantoDoc() = default;
CBrevantoDoc::~CBrevantoDoc() = default;

BOOL CBrevantoDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// The games keep their state in their views: a saved document is empty, and opening one reads
// nothing.
void CBrevantoDoc::Serialize(CArchive&) {}
