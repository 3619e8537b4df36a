// Placeholder bodies so that the tree links while the table is built.
#include "table/Cardgame.h"
BOOL CPickInfo::Pick(CPile*, const CPoint*, const CRect*) { return FALSE; }
CCardgame::CCardgame() = default;
CCardgame::~CCardgame() = default;
BOOL CCardgame::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }
void CCardgame::OnDraw(CDC*) {}
void CCardgame::ClearUndo() { m_undo.clear(); }
void CCardgame::ClearTable() {}
CPile* CCardgame::FindPile(const CPoint*, const CRect*) { return nullptr; }
CPilePos CCardgame::FirstPile() { return {}; }
CPile* CCardgame::NextPile(const CPoint*, const CRect*, const CPile*) { return nullptr; }
void CCardgame::OnMouseMove(UINT, CPoint) {}
void CCardgame::OnLButtonDblClk(UINT, CPoint) {}
int CCardgame::MoveToHome() { return 0; }
void CCardgame::OnUndo() {}
void CCardgame::OnUpdateUndo(CCmdUI*) {}
void CCardgame::StartClock() {}
void CCardgame::OnTimer(UINT_PTR) {}
void CCardgame::ResetGame() {}
BOOL CCardgame::EndGame() { return FALSE; }
BOOL CCardgame::AllHomesFull(CPilePos) { return TRUE; }
void CCardgame::OnHiScores() {}
CPile* CCardgame::AddPile(int kind) { m_piles.push_back(std::make_unique<CPile>(kind)); return m_piles.back().get(); }
void CCardgame::AddUndo(std::unique_ptr<CCardMove> m) { if (m) m_undo.push_back(std::move(m)); }
void CCardgame::LiftPicked(CPoint) {}
void CCardgame::TurnPickedFaceUp() {}
CPile* CCardgame::DropLifted(CPoint, const DropRule&) { return nullptr; }
void CCardgame::CancelDrag() {}
