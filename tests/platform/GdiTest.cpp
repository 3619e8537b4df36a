// Surfaces: BitBlt and FillSolidRect put the same pixels on a clipped, shifted or HiDPI painter as
// Qt's own image drawing and filling do, and a loaded image is drawn at its first use, at the
// pixel ratio of its load.
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/CardArt.h"
#include "platform/Gdi.h"
#include "platform/ImageResources.h"

namespace {

constexpr int kW = 300, kH = 220;
const COLORREF kTable = RGB(35, 127, 60);

struct Blit {
    const char* image;
    int x, y;
};

// Cards overlapping each other and the surface's edges.
const std::vector<Blit> kBlits = {
    {"CARDBACK", 10, 10}, {"CARD1", 30, 25},  {"CARD40", -20, 100}, {"CARD12", 250, 150},
    {"CARD27", 120, -30}, {"CARDDEAL", 180, 60}, {"CARD33", 181, 61},
};

struct Case {
    const char* name;
    double ratio;
    QPoint shift;                // a translation of the painter, as a child widget's paint has
    std::vector<QRect> clip;     // empty: no clip
};

// The same drawing through a surface over the painter, or through the painter alone as Qt draws.
QImage Draw(const Case& c, bool throughSurface)
{
    QImage img(qRound(kW * c.ratio), qRound(kH * c.ratio), QImage::Format_RGB32);
    img.setDevicePixelRatio(c.ratio);
    img.fill(Qt::black);
    QPainter p(&img);
    p.translate(c.shift);
    if (!c.clip.empty()) {
        QRegion region;
        for (const QRect& r : c.clip) region += r;
        p.setClipRegion(region);
    }
    std::vector<std::unique_ptr<CBitmap>> images;
    for (const Blit& b : kBlits) {
        images.push_back(std::make_unique<CBitmap>());
        EXPECT_TRUE(images.back()->LoadBitmap(b.image));
    }
    if (throughSurface) {
        CDC dc(&p);
        dc.FillSolidRect(CRect(0, 0, kW, kH), kTable);
        for (size_t i = 0; i < kBlits.size(); ++i) {
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            mem.SelectObject(images[i].get());
            dc.BitBlt(kBlits[i].x, kBlits[i].y, 71, 96, &mem, 0, 0, SRCCOPY);
        }
    } else {
        p.fillRect(QRect(0, 0, kW, kH), QColor(35, 127, 60));
        for (size_t i = 0; i < kBlits.size(); ++i) {
            const QImage& card = *images[i]->Image();
            const double r = card.devicePixelRatio();
            p.drawImage(QRectF(kBlits[i].x, kBlits[i].y, 71, 96), card, QRectF(0, 0, 71 * r, 96 * r));
        }
    }
    p.end();
    return img;
}

struct RatioGuard {
    explicit RatioGuard(double r) { platform::SetArtDevicePixelRatio(r); }
    ~RatioGuard() { platform::SetArtDevicePixelRatio(0); }
};

TEST(Surface, CopiesAndFillsMatchQtsDrawing)
{
    const std::vector<Case> cases = {
        {"whole surface", 1.0, {}, {}},
        {"one clip rectangle", 1.0, {}, {QRect(25, 20, 90, 130)}},
        {"a drag's two overlapping areas", 1.0, {}, {QRect(30, 25, 71, 136), QRect(38, 29, 71, 136)}},
        {"three apart, one over the edge", 1.0, {}, {QRect(0, 0, 20, 20), QRect(175, 55, 40, 40), QRect(260, 200, 80, 80)}},
        {"shifted painter", 1.0, {7, 3}, {QRect(5, 5, 200, 100), QRect(150, 120, 60, 60)}},
        {"ratio 2", 2.0, {}, {QRect(30, 25, 71, 136), QRect(38, 29, 71, 136)}},
        {"ratio 2, shifted", 2.0, {2, 2}, {}},
        {"ratio 1.5 (no whole-pixel copy)", 1.5, {}, {QRect(30, 25, 71, 136)}},
    };
    for (const Case& c : cases) {
        RatioGuard ratio(c.ratio);
        const QImage expected = Draw(c, false);
        const QImage actual = Draw(c, true);
        ASSERT_EQ(actual.size(), expected.size()) << c.name;
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) differing += actual.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.name;
    }
}

// Drawing outside the clip leaves those pixels alone; the clip's own pixels take the fill.
TEST(Surface, NothingIsWrittenOutsideTheClip)
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setClipRegion(QRegion(10, 10, 20, 20) + QRegion(60, 60, 10, 10));
    CDC dc(&p);
    dc.FillSolidRect(CRect(0, 0, 100, 100), RGB(255, 0, 0));
    CBitmap back;
    ASSERT_TRUE(back.LoadBitmap("CARDBACK"));
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectObject(&back);
    dc.BitBlt(40, 40, 71, 96, &mem, 0, 0, SRCCOPY);
    p.end();
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(45, 45), qRgb(0, 0, 0));       // the card, but outside the clip
    EXPECT_NE(img.pixel(65, 65), qRgb(0, 0, 0));       // the card inside the clip
    EXPECT_NE(img.pixel(65, 65), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(80, 80), qRgb(0, 0, 0));
}

TEST(Bitmap, ALoadedImageIsDrawnAtItsFirstUseAtTheRatioOfItsLoad)
{
    CBitmap face;
    {
        RatioGuard ratio(2.0);
        ASSERT_TRUE(face.LoadBitmap("CARD23"));
    }
    EXPECT_TRUE(face.IsLoaded());
    EXPECT_FALSE(face.IsDrawn());
    const QImage* img = face.Image();
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(face.IsDrawn());
    EXPECT_EQ(img->devicePixelRatio(), 2.0);
    QImage expected;
    ASSERT_TRUE(platform::RenderArt("CARD23", 2.0, &expected));
    EXPECT_EQ(*img, expected);

    BITMAP bm;
    EXPECT_NE(face.GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 71);
    EXPECT_EQ(bm.bmHeight, 96);

    face.DeleteObject();
    EXPECT_FALSE(face.IsLoaded());
    EXPECT_EQ(face.Image(), nullptr);
    EXPECT_EQ(face.GetBitmap(&bm), 0);
}

}  // namespace
