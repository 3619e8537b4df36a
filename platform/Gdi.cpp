#include "platform/Gdi.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include "platform/ImageResources.h"

namespace {
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}

// ---- CBitmap ----------------------------------------------------------------------------------

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

BOOL CBitmap::LoadBitmap(const char* resourceName)
{
    QImage img;
    if (!platform::LoadImageResource(resourceName, &img)) return FALSE;
    m_image = std::make_unique<QImage>(std::move(img));
    return TRUE;
}

BOOL CBitmap::CreateSolid(int width, int height, COLORREF colour)
{
    if (width <= 0 || height <= 0) return FALSE;
    auto img = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    img->fill(ToQColor(colour));
    m_image = std::move(img);
    return TRUE;
}

void CBitmap::DeleteObject() { m_image.reset(); }
bool CBitmap::IsLoaded() const { return m_image != nullptr; }

int CBitmap::GetBitmap(BITMAP* bm) const
{
    if (!m_image) return 0;
    const double dpr = m_image->devicePixelRatio();
    bm->bmWidth = static_cast<int>(m_image->width() / dpr + 0.5);
    bm->bmHeight = static_cast<int>(m_image->height() / dpr + 0.5);
    return static_cast<int>(sizeof(BITMAP));
}

const QImage* CBitmap::Image() const { return m_image.get(); }

// ---- CBrush -----------------------------------------------------------------------------------

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    m_colour = colour;
    m_created = true;
    return TRUE;
}

void CBrush::DeleteObject() { m_created = false; }

// ---- CDC --------------------------------------------------------------------------------------

CDC::CDC() = default;
CDC::CDC(QPainter* painter) : m_painter(painter) {}
CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC*) { return TRUE; }

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* old = m_selected;
    m_selected = bitmap;
    return old;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD)
{
    if (!m_painter || !src || !src->m_selected || !src->m_selected->Image()) return FALSE;
    const QImage& img = *src->m_selected->Image();
    const double dpr = img.devicePixelRatio();
    // Source rectangle in device pixels of the image; the target in logical pixels.
    const QRectF source(xSrc * dpr, ySrc * dpr, width * dpr, height * dpr);
    // An image drawn for another pixel ratio than the target's (a window moved to a screen of
    // another ratio, a 1x sheet of 2x images) is resampled smoothly rather than by dropping pixels.
    const QPaintDevice* dev = m_painter->device();
    const bool resample = dev && dev->devicePixelRatioF() != dpr;
    const bool smooth = m_painter->testRenderHint(QPainter::SmoothPixmapTransform);
    if (resample && !smooth) m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->drawImage(QRectF(x, y, width, height), img, source);
    if (resample && !smooth) m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour)
{
    if (!m_painter) return;
    m_painter->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(colour));
}

int CDC::GetClipBox(CRect* rect) const
{
    if (!m_painter) { rect->SetRectEmpty(); return 0; }
    const QPaintDevice* dev = m_painter->device();
    QRect r = m_painter->hasClipping()
                  ? m_painter->clipBoundingRect().toAlignedRect()
                  : QRect(0, 0, static_cast<int>(dev->width() / dev->devicePixelRatioF()),
                          static_cast<int>(dev->height() / dev->devicePixelRatioF()));
    *rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return 1;
}

// ---- CImageDC ---------------------------------------------------------------------------------

CImageDC::CImageDC(int width, int height, double devicePixelRatio)
{
    m_image = std::make_unique<QImage>(static_cast<int>(width * devicePixelRatio + 0.5),
                                       static_cast<int>(height * devicePixelRatio + 0.5), QImage::Format_RGB32);
    m_image->setDevicePixelRatio(devicePixelRatio);
    m_image->fill(Qt::black);
    m_ownPainter = std::make_unique<QPainter>(m_image.get());
    m_painter = m_ownPainter.get();
}

CImageDC::~CImageDC()
{
    m_ownPainter->end();
}

void CImageDC::SetClip(const CRect& rect)
{
    m_painter->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

COLORREF CImageDC::GetPixel(int x, int y) const
{
    const double dpr = m_image->devicePixelRatio();
    const QRgb p = m_image->pixel(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

BOOL CImageDC::SaveAs(const std::string& pngPath) const
{
    // Painting must be flushed before the pixels are read; a QImage painter draws at once.
    return m_image->save(QString::fromStdString(pngPath), "PNG") ? TRUE : FALSE;
}

const QImage& CImageDC::Image() const { return *m_image; }
