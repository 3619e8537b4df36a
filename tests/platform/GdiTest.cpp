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

// An image see-through anywhere, not only at its ends (opaque, half, faint and clear pixels mixed
// along every row), laid over a table through clips that cut its rows: the same pixels as Qt's.
TEST(Surface, SeeThroughPixelsAnywhereInARowMatchQtsDrawing)
{
    for (double ratio : {1.0, 2.0}) {
        QImage art(qRound(40 * ratio), qRound(30 * ratio), QImage::Format_ARGB32_Premultiplied);
        art.setDevicePixelRatio(ratio);
        const int alphas[] = {255, 128, 0, 255, 255, 60, 255};
        for (int y = 0; y < art.height(); ++y)
            for (int x = 0; x < art.width(); ++x) {
                const int a = alphas[(x * 3 + y) % 7];
                art.setPixel(x, y, qPremultiply(qRgba((x * 37) % 256, (y * 53) % 256, 200, a)));
            }
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateFromImage(art));
        auto draw = [&](bool throughSurface) {
            QImage img(qRound(120 * ratio), qRound(90 * ratio), QImage::Format_RGB32);
            img.setDevicePixelRatio(ratio);
            img.fill(QColor(35, 127, 60));
            QPainter p(&img);
            p.setClipRegion(QRegion(15, 12, 17, 40) + QRegion(40, 20, 50, 9) + QRegion(0, 0, 120, 5));
            if (throughSurface) {
                CDC dc(&p);
                CDC mem;
                mem.CreateCompatibleDC(&dc);
                mem.SelectObject(&bitmap);
                dc.BitBlt(10, 3, 40, 30, &mem, 0, 0, SRCCOPY);
                dc.BitBlt(45, 8, 30, 25, &mem, 5, 2, SRCCOPY);
            } else {
                p.drawImage(QRectF(10, 3, 40, 30), art, QRectF(0, 0, 40 * ratio, 30 * ratio));
                p.drawImage(QRectF(45, 8, 30, 25), art, QRectF(5 * ratio, 2 * ratio, 30 * ratio, 25 * ratio));
            }
            p.end();
            return img;
        };
        const QImage expected = draw(false), actual = draw(true);
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) differing += actual.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << "ratio " << ratio;
        EXPECT_NE(actual.pixel(qRound(20 * ratio), qRound(20 * ratio)), qRgb(35, 127, 60)) << "the image was drawn";
    }
}

// A card's rounded corners show what lies beneath: the table, or the card below it in a fan; the
// card's own pixels cover the rest, at every ratio the whole-pixel copy serves.
TEST(Surface, ACardsCornersShowWhatLiesBeneath)
{
    for (double ratio : {1.0, 2.0}) {
        RatioGuard guard(ratio);
        QImage img(qRound(200 * ratio), qRound(200 * ratio), QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::black);
        QPainter p(&img);
        CDC dc(&p);
        dc.FillSolidRect(CRect(0, 0, 200, 200), kTable);
        CBitmap back, face;
        ASSERT_TRUE(back.LoadBitmap("CARDBACK"));
        ASSERT_TRUE(face.LoadBitmap("CARD1"));
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        mem.SelectObject(&back);
        dc.BitBlt(10, 10, 71, 96, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(&face);
        dc.BitBlt(10, 25, 71, 96, &mem, 0, 0, SRCCOPY);  // fanned 15 pixels down over the back
        p.end();
        const auto at = [&](double x, double y) { return img.pixel(qRound(x * ratio), qRound(y * ratio)); };
        const QRgb table = qRgb(35, 127, 60);
        EXPECT_EQ(at(10, 10), table) << ratio;                       // the back's top-left corner
        EXPECT_EQ(at(80.6, 10), table) << ratio;                     // and its top-right one
        EXPECT_EQ(at(10, 120.6), table) << ratio;                    // the face's bottom-left one
        EXPECT_EQ(at(10, 25), back.Image()->pixel(0, qRound(15 * ratio))) << ratio;  // the back, seen
        EXPECT_EQ(at(45, 70), face.Image()->pixel(qRound(35 * ratio), qRound(45 * ratio))) << ratio;
    }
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
