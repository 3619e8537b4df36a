// Placeholder until the card image set lands.
#include "app/Brevanto.h"
BOOL CBrevantoApp::LoadCardImages() { SetCardMetrics(71, 96); m_bAutoFlip = TRUE; return TRUE; }
void CBrevantoApp::SetCardMetrics(int w, int h) { m_cardWidth = w; m_cardHeight = h; }
