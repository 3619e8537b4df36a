// Placeholder until the card image set lands: the metrics of a 71 x 96 set, no images.
#include "app/Brevanto.h"

BOOL CBrevantoApp::LoadCardImages()
{
    SetCardMetrics(71, 96);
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
