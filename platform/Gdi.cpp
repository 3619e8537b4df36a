#include "platform/Gdi.h"

#include <QColor>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/CardArt.h"
#include "platform/ImageResources.h"

namespace {
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}

// ---- CBitmap ----------------------------------------------------------------------------------

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

BOOL CBitmap::LoadBitmap(const char* resourceName)
{
    if (!platform::HasImageResource(resourceName)) return FALSE;
    m_image.reset();
    m_rowEnds.clear();
    m_resourceName = resourceName;
    m_ratio = platform::ArtDevicePixelRatio();
    return TRUE;
}

namespace {

// The see-through ends of each row of a premultiplied image; nothing for an opaque one.
std::vector<CBitmap::ClearEnds> FindClearEnds(const QImage& image)
{
    std::vector<CBitmap::ClearEnds> ends;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return ends;
    const int width = image.width();
    ends.resize(static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        auto opaque = [row](int x) { return (row[x] >> 24) == 0xff; };
        int left = 0;
        while (left < width && !opaque(left)) ++left;
        int right = 0;
        while (right < width - left && !opaque(width - 1 - right)) ++right;
        auto& e = ends[static_cast<size_t>(y)];
        e = {left, right};
        for (int x = left; x < width - right; ++x)
            if (!opaque(x)) {
                e.left = -1;
                break;
            }
    }
    return ends;
}

}  // namespace

BOOL CBitmap::CreateSolid(int width, int height, COLORREF colour)
{
    if (width <= 0 || height <= 0) return FALSE;
    auto img = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    img->fill(ToQColor(colour));
    m_resourceName.clear();
    m_image = std::move(img);
    m_rowEnds.clear();
    return TRUE;
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    if (image.isNull()) return FALSE;
    m_resourceName.clear();
    m_image = std::make_unique<QImage>(image);
    m_rowEnds = FindClearEnds(*m_image);
    return TRUE;
}

void CBitmap::DeleteObject()
{
    m_resourceName.clear();
    m_image.reset();
    m_rowEnds.clear();
}

bool CBitmap::IsLoaded() const { return m_image != nullptr || !m_resourceName.empty(); }

int CBitmap::GetBitmap(BITMAP* bm) const
{
    const QImage* image = Image();
    if (!image) return 0;
    const double dpr = image->devicePixelRatio();
    bm->bmWidth = static_cast<int>(image->width() / dpr + 0.5);
    bm->bmHeight = static_cast<int>(image->height() / dpr + 0.5);
    return static_cast<int>(sizeof(BITMAP));
}

const QImage* CBitmap::Image() const
{
    if (!m_image && !m_resourceName.empty()) {
        QImage img;
        if (platform::LoadImageResource(m_resourceName.c_str(), m_ratio, &img)) {
            m_image = std::make_unique<QImage>(std::move(img));
            m_rowEnds = FindClearEnds(*m_image);
        }
    }
    return m_image.get();
}

const std::vector<CBitmap::ClearEnds>& CBitmap::RowEnds() const
{
    Image();
    return m_rowEnds;
}

// ---- CBrush -----------------------------------------------------------------------------------

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    m_colour = colour;
    m_created = true;
    return TRUE;
}

void CBrush::DeleteObject() { m_created = false; }

// ---- CDC --------------------------------------------------------------------------------------

BOOL CDC::CreateCompatibleDC(CDC*) { return TRUE; }

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* old = m_selected;
    m_selected = bitmap;
    return old;
}

// The pixels a raster painter draws into, when whole images can be copied there directly: the
// painter maps logical to device pixels by one uniform scale and a whole-pixel shift, paints
// opaque, and its device is a 32-bit image. A copy row by row runs on the calling thread; Qt's
// own image drawing splits larger areas, and every area under a clip of several rectangles, into
// pieces for its thread pool, which costs more than it saves at the size of a card.
struct CDC::Target {
    QTransform transform;  // the painter's, when the target was found
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    double scale = 1.0;
    double dx = 0, dy = 0;
    QRegion clip;  // device pixels: the painter's clip, the system clip and the image's bounds
    bool premultiplied = false;  // the pixels hold their alpha premultiplied (or none: RGB32)

    // The device rectangle of a logical one; false when its edges fall between device pixels.
    bool Map(const QRectF& r, QRect* out) const
    {
        const double x0 = r.left() * scale + dx, y0 = r.top() * scale + dy;
        const double x1 = r.right() * scale + dx, y1 = r.bottom() * scale + dy;
        const double ix0 = std::round(x0), iy0 = std::round(y0), ix1 = std::round(x1), iy1 = std::round(y1);
        constexpr double eps = 1e-6;
        if (std::abs(x0 - ix0) > eps || std::abs(y0 - iy0) > eps || std::abs(x1 - ix1) > eps ||
            std::abs(y1 - iy1) > eps)
            return false;
        *out = QRect(QPoint(static_cast<int>(ix0), static_cast<int>(iy0)),
                     QPoint(static_cast<int>(ix1) - 1, static_cast<int>(iy1) - 1));
        return true;
    }
};

namespace {

bool IsOpaque32(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32;
}

// One channel pair at a time, x * a / 255 rounded as Qt's raster engine rounds it, so that a row
// laid over here has the very pixels that the painter would give.
inline quint32 MultiplyByAlpha(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// Premultiplied pixels over premultiplied (or opaque) ones: runs of opaque source pixels are
// copied whole, the see-through ones blended, the clear ones leave the device's pixel alone.
void LayOver(quint32* to, const quint32* from, int count)
{
    int i = 0;
    while (i < count) {
        int run = i;
        while (run < count && (from[run] >> 24) == 0xff) ++run;
        if (run > i) std::memcpy(to + i, from + i, size_t(run - i) * 4);
        for (i = run; i < count && (from[i] >> 24) != 0xff; ++i) {
            const quint32 s = from[i];
            if (s != 0) to[i] = s + MultiplyByAlpha(to[i], 255 - (s >> 24));
        }
    }
}

bool FindDeviceTarget(QPainter* painter, CDC::Target* t)
{
    QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return false;
    auto* image = static_cast<QImage*>(device);
    if (!IsOpaque32(image->format()) || image->isNull()) return false;
    const QTransform m = painter->deviceTransform();
    if (m.type() > QTransform::TxScale || m.m11() != m.m22() || m.m11() <= 0) return false;
    t->transform = m;
    t->scale = m.m11();
    t->dx = m.dx();
    t->dy = m.dy();
    // The painter is already drawing into these pixels; its engine holds them without a copy, so
    // the bits are reached without detaching the image from it.
    t->bits = const_cast<uchar*>(image->constBits());
    t->bytesPerLine = image->bytesPerLine();
    t->premultiplied = image->format() != QImage::Format_ARGB32;
    QRegion clip(image->rect());
    if (painter->hasClipping()) {
        const QRegion logical = painter->clipRegion();
        QRegion mapped;
        for (const QRect& r : logical) {
            QRect d;
            if (!t->Map(QRectF(r), &d)) return false;
            mapped += d;
        }
        clip &= mapped;
    }
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) clip &= system;
    t->clip = clip;
    return true;
}

}  // namespace

CDC::CDC() = default;
CDC::CDC(QPainter* painter) : m_painter(painter) {}
CDC::~CDC() = default;

void CDC::ClipChanged()
{
    m_target.reset();
    m_targetKnown = false;
}

const CDC::Target* CDC::DirectTarget()
{
    // Only an opaque copy may bypass the painter.
    const QPainter::CompositionMode mode = m_painter->compositionMode();
    if (m_painter->opacity() < 1.0 ||
        (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source))
        return nullptr;
    // A painter whose transform changed since (a tool drawing at an offset) is looked at again.
    if (m_targetKnown && m_target && m_target->transform != m_painter->deviceTransform()) ClipChanged();
    if (!m_targetKnown) {
        m_targetKnown = true;
        auto t = std::make_unique<Target>();
        if (FindDeviceTarget(m_painter, t.get())) m_target = std::move(t);
    }
    return m_target.get();
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD)
{
    if (!m_painter || !src || !src->m_selected || !src->m_selected->Image()) return FALSE;
    const QImage& img = *src->m_selected->Image();
    const double dpr = img.devicePixelRatio();
    // Source rectangle in device pixels of the image; the target in logical pixels.
    const QRectF source(xSrc * dpr, ySrc * dpr, width * dpr, height * dpr);
    const QRectF target(x, y, width, height);

    // A whole-pixel source (its edges on the image's pixels, toRect rounding nothing off) inside
    // an image of the device's own ratio: the rows are copied, or laid over the device's pixels
    // where the image is see-through (the rounded corners of the cards), as Qt's painter would.
    const bool wholeSource = source.toAlignedRect() == source.toRect() && img.rect().contains(source.toRect());
    const bool opaque = IsOpaque32(img.format()) && !img.hasAlphaChannel();
    const std::vector<CBitmap::ClearEnds>& ends = src->m_selected->RowEnds();
    const bool layered = img.format() == QImage::Format_ARGB32_Premultiplied &&
                         ends.size() == static_cast<size_t>(img.height()) &&
                         m_painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    const Target* dev = DirectTarget();
    QRect deviceRect;
    if (dev && wholeSource && (opaque || (layered && dev->premultiplied)) && dev->scale == dpr &&
        dev->Map(target, &deviceRect)) {
        const QPoint shift = source.toRect().topLeft() - deviceRect.topLeft();
        for (const QRect& part : dev->clip.intersected(deviceRect)) {
            for (int row = part.top(); row <= part.bottom(); ++row) {
                const uchar* from = img.constScanLine(row + shift.y()) + qsizetype(part.left() + shift.x()) * 4;
                uchar* to = dev->bits + row * dev->bytesPerLine + qsizetype(part.left()) * 4;
                if (opaque) {
                    std::memcpy(to, from, qsizetype(part.width()) * 4);
                    continue;
                }
                // Only the row's see-through ends are blended; its opaque middle is copied.
                auto* out = reinterpret_cast<quint32*>(to);
                const auto* in = reinterpret_cast<const quint32*>(from);
                const int x0 = part.left() + shift.x(), x1 = x0 + part.width();
                const CBitmap::ClearEnds e = ends[static_cast<size_t>(row + shift.y())];
                if (e.left < 0) {
                    LayOver(out, in, part.width());
                    continue;
                }
                const int a = std::clamp(e.left, x0, x1), b = std::clamp(img.width() - e.right, a, x1);
                LayOver(out, in, a - x0);
                std::memcpy(out + (a - x0), in + (a - x0), size_t(b - a) * 4);
                LayOver(out + (b - x0), in + (b - x0), x1 - b);
            }
        }
        return TRUE;
    }

    // An image drawn for another pixel ratio than the target's (a window moved to a screen of
    // another ratio, a 1x sheet of 2x images) is resampled smoothly rather than by dropping pixels.
    const QPaintDevice* pd = m_painter->device();
    const bool resample = pd && pd->devicePixelRatioF() != dpr;
    const bool smooth = m_painter->testRenderHint(QPainter::SmoothPixmapTransform);
    if (resample && !smooth) m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->drawImage(target, img, source);
    if (resample && !smooth) m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour)
{
    if (!m_painter) return;
    const QRect area(rect.left, rect.top, rect.Width(), rect.Height());
    const Target* dev = DirectTarget();
    QRect deviceRect;
    if (dev && dev->Map(QRectF(area), &deviceRect)) {
        const quint32 pixel = 0xff000000u | (quint32(GetRValue(colour)) << 16) | (quint32(GetGValue(colour)) << 8) |
                              quint32(GetBValue(colour));
        for (const QRect& part : dev->clip.intersected(deviceRect))
            for (int row = part.top(); row <= part.bottom(); ++row) {
                auto* line = reinterpret_cast<quint32*>(dev->bits + row * dev->bytesPerLine) + part.left();
                std::fill_n(line, part.width(), pixel);
            }
        return;
    }
    m_painter->fillRect(area, ToQColor(colour));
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
    ClipChanged();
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
