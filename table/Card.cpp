/*
 * Paints cards by copying the application's shared bitmaps through a temporary memory DC.
 */
#include "table/Card.h"

#include "app/Brevanto.h"

void DrawCardImage(CDC* dc, CBitmap* image, int x, int y)
{
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(image);
    dc->BitBlt(x, y, theApp.m_cardWidth, theApp.m_cardHeight, &mem, 0, 0, SRCCOPY);
    // GDI lets a bitmap be selected into only one DC at a time, so the shared image is released
    // here.
    mem.SelectObject(old);
}

CBitmap* CCard::FaceImage() const
{
    return &theApp.m_bmpCards[m_value];
}

void CCard::DrawFace(CDC* dc, int x, int y) const
{
    DrawCardImage(dc, FaceImage(), x, y);
}

void CCard::Draw(CDC* dc) const
{
    DrawCardImage(dc, IsFaceDown() ? &theApp.m_bmpBack : FaceImage(), m_rect.left, m_rect.top);
}
