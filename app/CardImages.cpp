// The card image set and the metrics every pile and layout derives from the card back's size.
#include "app/Brevanto.h"

#include <cstdio>

BOOL CBrevantoApp::LoadCardImages()
{
    // A build whose images cannot be found must not start: every layout needs the card size.
    if (!m_bmpBack.LoadBitmap("CARDBACK")) return FALSE;
    if (!m_bmpEmpty.LoadBitmap("CARDEMPTY")) return FALSE;
    if (!m_bmpDeal.LoadBitmap("CARDDEAL")) return FALSE;
    for (int i = 0; i < 52; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "CARD%d", i + 1);
        if (!m_bmpCards[i].LoadBitmap(name)) return FALSE;
    }

    BITMAP bm;
    if (!m_bmpBack.GetBitmap(&bm)) return FALSE;
    SetCardMetrics(bm.bmWidth, bm.bmHeight);
    m_bAutoFlip = TRUE;
    return TRUE;
}

void CBrevantoApp::SetCardMetrics(int width, int height)
{
    m_cardWidth = width;
    m_cardHeight = height;
    if (width > 35) {
        m_stepFaceUp = 20;
        m_stepRow = 15;
        m_stepFaceDown = 5;
    } else {
        m_stepFaceUp = 5;
        m_stepRow = 5;
        m_stepFaceDown = 2;
    }
}
