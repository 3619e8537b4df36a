// The card image set: every image loads at the card size and stays sharp on HiDPI screens, the
// metrics follow the back's width, and the pictures show what a player expects of each image.
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/Brevanto.h"
#include "platform/CardArt.h"
#include "platform/Gdi.h"
#include "platform/ImageResources.h"

namespace {

std::vector<std::string> AllNames()
{
    std::vector<std::string> names;
    for (int i = 1; i <= 52; ++i) names.push_back("CARD" + std::to_string(i));
    names.insert(names.end(), {"CARDBACK", "CARDEMPTY", "CARDDEAL"});
    return names;
}

// The image as a 71 x 96 surface shows it: copied with BitBlt as the piles copy it.
struct Drawn {
    explicit Drawn(const std::string& name, double ratio = 1.0) : dc(71, 96, ratio)
    {
        EXPECT_TRUE(bmp.LoadBitmap(name.c_str())) << name;
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        mem.SelectObject(&bmp);
        dc.BitBlt(0, 0, 71, 96, &mem, 0, 0, SRCCOPY);
    }
    int R(int x, int y) const { return GetRValue(dc.GetPixel(x, y)); }
    int G(int x, int y) const { return GetGValue(dc.GetPixel(x, y)); }
    int B(int x, int y) const { return GetBValue(dc.GetPixel(x, y)); }
    bool IsRedInk(int x, int y) const { return R(x, y) > 150 && G(x, y) < 90 && B(x, y) < 90; }
    bool IsBlackInk(int x, int y) const { return R(x, y) < 70 && G(x, y) < 70 && B(x, y) < 70; }
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(int, int)>& test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(x, y) ? 1 : 0;
        return n;
    }
    CBitmap bmp;
    CImageDC dc;
};

// Restores the screen's ratio however a test ends.
struct RatioGuard {
    explicit RatioGuard(double r) { platform::SetArtDevicePixelRatio(r); }
    ~RatioGuard() { platform::SetArtDevicePixelRatio(0); }
};

TEST(CardImages, EveryImageLoadsAt71x96AtEveryRatioClearOnlyInItsRoundedCorners)
{
    for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
        RatioGuard guard(ratio);
        for (const std::string& name : AllNames()) {
            CBitmap bmp;
            ASSERT_TRUE(bmp.LoadBitmap(name.c_str())) << name << " at " << ratio;
            BITMAP bm;
            ASSERT_NE(bmp.GetBitmap(&bm), 0) << name;
            EXPECT_EQ(bm.bmWidth, 71) << name << " at " << ratio;
            EXPECT_EQ(bm.bmHeight, 96) << name << " at " << ratio;
            const QImage& img = *bmp.Image();
            EXPECT_EQ(img.width(), std::lround(71 * ratio)) << name << " at " << ratio;
            EXPECT_EQ(img.height(), std::lround(96 * ratio)) << name << " at " << ratio;
            // The four outer corners are clear, so the table shows there. Every pixel away from
            // the corners' rounding (the 4-pixel radius and the edge's half pixel) is opaque, edges
            // included; at a ratio where the card's edge falls inside a pixel (71 x 1.25 = 88.75),
            // that last column or row is partly covered, as the edge is.
            const int right = img.width() - 1, bottom = img.height() - 1;
            for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
                EXPECT_EQ(qAlpha(img.pixel(x, y)), 0) << name << " at " << ratio << ": " << x << "," << y;
            const int round = static_cast<int>(std::ceil(5 * ratio));
            const int covered = static_cast<int>(std::floor(71 * ratio));
            const int coveredRows = static_cast<int>(std::floor(96 * ratio));
            int seeThrough = 0;
            for (int y = 0; y < coveredRows; ++y)
                for (int x = 0; x < covered; ++x) {
                    const bool inCorner =
                        (x < round || x >= covered - round) && (y < round || y >= coveredRows - round);
                    if (!inCorner) seeThrough += qAlpha(img.pixel(x, y)) != 255;
                }
            EXPECT_EQ(seeThrough, 0) << name << " at " << ratio;
        }
    }
    QImage icon;
    ASSERT_TRUE(platform::LoadImageResource("IDR_MAINFRAME", &icon));
    EXPECT_EQ(icon.width() / icon.devicePixelRatio(), 256);
    EXPECT_EQ(icon.height() / icon.devicePixelRatio(), 256);
}

TEST(CardImages, UnknownNamesDoNotLoad)
{
    for (const char* name : {"CARD0", "CARD53", "CARD01", "CARD1x", "card1", "CARD", ""}) {
        CBitmap bmp;
        EXPECT_FALSE(bmp.LoadBitmap(name)) << name;
        EXPECT_FALSE(bmp.IsLoaded()) << name;
    }
}

TEST(CardImages, NoTwoImagesAlike)
{
    std::vector<QImage> images;
    const auto names = AllNames();
    for (const std::string& name : names) {
        CBitmap bmp;
        ASSERT_TRUE(bmp.LoadBitmap(name.c_str()));
        images.push_back(*bmp.Image());
    }
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << names[i] << " and " << names[j];
}

TEST(CardImages, SharpAtDevicePixelRatioTwo)
{
    QImage plain;
    {
        CBitmap bmp;
        ASSERT_TRUE(bmp.LoadBitmap("CARD40"));
        plain = *bmp.Image();
    }
    RatioGuard guard(2.0);
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap("CARD40"));
    EXPECT_EQ(bmp.Image()->width(), 142);
    EXPECT_EQ(bmp.Image()->height(), 192);
    BITMAP bm;
    bmp.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 71);
    EXPECT_EQ(bm.bmHeight, 96);
    // Drawn afresh, not the 1x picture magnified: many pixels differ from a doubled copy.
    const QImage doubled = plain.scaled(142, 192);
    int differ = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 142; ++x) differ += bmp.Image()->pixel(x, y) != doubled.pixel(x, y) ? 1 : 0;
    EXPECT_GT(differ, 300);

    // A 2x surface shows the ace's centre black at every device pixel.
    Drawn ace("CARD40", 2.0);
    EXPECT_TRUE(ace.IsBlackInk(35, 48));
}

TEST(CardImages, FractionalRatiosKeepTheLogicalSize)
{
    for (double ratio : {1.25, 1.5, 1.75, 3.0}) {
        RatioGuard guard(ratio);
        CBitmap bmp;
        ASSERT_TRUE(bmp.LoadBitmap("CARDBACK")) << ratio;
        EXPECT_EQ(bmp.Image()->width(), std::lround(71 * ratio)) << ratio;
        EXPECT_EQ(bmp.Image()->height(), std::lround(96 * ratio)) << ratio;
        BITMAP bm;
        bmp.GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, 71) << ratio;
        EXPECT_EQ(bm.bmHeight, 96) << ratio;
    }
}

TEST(CardImages, LoadSetsMetricsFromTheBackAndAutoFlipOn)
{
    theApp.m_bAutoFlip = FALSE;
    ASSERT_TRUE(theApp.LoadCardImages());
    EXPECT_EQ(theApp.m_cardWidth, 71);
    EXPECT_EQ(theApp.m_cardHeight, 96);
    EXPECT_EQ(theApp.m_stepFaceUp, 20);
    EXPECT_EQ(theApp.m_stepRow, 15);
    EXPECT_EQ(theApp.m_stepFaceDown, 5);
    EXPECT_TRUE(theApp.m_bAutoFlip);
    EXPECT_TRUE(theApp.m_bmpBack.IsLoaded());
    EXPECT_TRUE(theApp.m_bmpEmpty.IsLoaded());
    EXPECT_TRUE(theApp.m_bmpDeal.IsLoaded());
    for (const CBitmap& face : theApp.m_bmpCards) EXPECT_TRUE(face.IsLoaded());
}

TEST(CardImages, MetricsFollowTheBackWidth)
{
    struct Case {
        int width, height, faceUp, row, faceDown;
    };
    for (const Case& c : {Case{71, 96, 20, 15, 5}, Case{36, 48, 20, 15, 5}, Case{35, 48, 5, 5, 2}}) {
        theApp.SetCardMetrics(c.width, c.height);
        EXPECT_EQ(theApp.m_cardWidth, c.width);
        EXPECT_EQ(theApp.m_cardHeight, c.height);
        EXPECT_EQ(theApp.m_stepFaceUp, c.faceUp) << c.width;
        EXPECT_EQ(theApp.m_stepRow, c.row) << c.width;
        EXPECT_EQ(theApp.m_stepFaceDown, c.faceDown) << c.width;
    }
    theApp.SetCardMetrics(71, 96);
}

TEST(CardImages, SuitColours)
{
    // Ace to ten of every suit: red ink only on diamonds and hearts, black only on clubs and spades.
    for (int v = 0; v < 52; ++v) {
        if (v % 13 >= 10) continue;
        const bool red = v >= 13 && v <= 38;
        Drawn card("CARD" + std::to_string(v + 1));
        const int redInk = card.Count(0, 0, 71, 96, [&](int x, int y) { return card.IsRedInk(x, y); });
        const int blackInk = card.Count(2, 2, 69, 94, [&](int x, int y) { return card.IsBlackInk(x, y); });
        EXPECT_GT(red ? redInk : blackInk, 40) << "CARD" << v + 1;
        EXPECT_EQ(red ? blackInk : redInk, 0) << "CARD" << v + 1;
    }
    // The ace of hearts: a red heart in the centre, nothing black there.
    Drawn ace("CARD27");
    EXPECT_GT(ace.Count(25, 38, 46, 58, [&](int x, int y) { return ace.IsRedInk(x, y); }), 300);
    EXPECT_EQ(ace.Count(20, 30, 51, 66, [&](int x, int y) { return ace.IsBlackInk(x, y); }), 0);
}

// Separate blots of ink between the corner indices: the pips of a pip card.
int CountPips(const Drawn& card)
{
    bool seen[96][71] = {};
    int blots = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 14; x < 57; ++x) {
            auto ink = [&](int px, int py) { return card.IsRedInk(px, py) || card.IsBlackInk(px, py); };
            if (seen[y][x] || !ink(x, y)) continue;
            ++blots;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[y][x] = true;
            while (!todo.empty()) {
                auto [cx, cy] = todo.back();
                todo.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 14 || nx >= 57 || ny < 0 || ny >= 96 || seen[ny][nx] || !ink(nx, ny)) continue;
                        seen[ny][nx] = true;
                        todo.push_back({nx, ny});
                    }
            }
        }
    return blots;
}

TEST(CardImages, PipCardsShowAsManyPipsAsTheirRank)
{
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 10; ++rank) {
            const int v = suit * 13 + rank;
            Drawn card("CARD" + std::to_string(v + 1));
            EXPECT_EQ(CountPips(card), rank + 1) << "CARD" << v + 1;
        }
}

TEST(CardImages, CourtCardsTellApartAtAGlance)
{
    // Jack, queen and king of one suit differ over a large part of the card, not just the letter.
    for (int suit = 0; suit < 4; ++suit) {
        QImage court[3];
        for (int i = 0; i < 3; ++i) {
            CBitmap bmp;
            ASSERT_TRUE(bmp.LoadBitmap(("CARD" + std::to_string(suit * 13 + 11 + i)).c_str()));
            court[i] = *bmp.Image();
        }
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                int differ = 0;
                for (int y = 0; y < court[a].height(); ++y)
                    for (int x = 0; x < court[a].width(); ++x)
                        differ += court[a].pixel(x, y) != court[b].pixel(x, y) ? 1 : 0;
                EXPECT_GT(differ, court[a].width() * court[a].height() / 4) << suit << ": " << a << " " << b;
            }
    }
}

TEST(CardImages, Markers)
{
    Drawn empty("CARDEMPTY");
    auto darkRed = [](const Drawn& d, int x, int y) {
        return d.R(x, y) >= 100 && d.R(x, y) <= 160 && d.G(x, y) < 30 && d.B(x, y) < 30;
    };
    auto grey = [](const Drawn& d, int x, int y) {
        return d.R(x, y) > 110 && d.R(x, y) < 210 && d.R(x, y) == d.G(x, y) && d.G(x, y) == d.B(x, y);
    };
    EXPECT_TRUE(darkRed(empty, 35, 48));
    EXPECT_TRUE(darkRed(empty, 10, 10));
    for (auto [x, y] : {std::pair{0, 48}, {70, 48}, {35, 0}, {35, 95}}) EXPECT_TRUE(grey(empty, x, y)) << x << "," << y;

    Drawn deal("CARDDEAL");
    EXPECT_TRUE(darkRed(deal, 10, 20));
    for (auto [x, y] : {std::pair{5, 48}, {65, 48}, {35, 5}, {35, 90}})
        EXPECT_TRUE(deal.G(x, y) > 200 && deal.R(x, y) < 80 && deal.B(x, y) < 80) << x << "," << y;
    // The word DEAL: black letters across the middle, none near the top.
    EXPECT_GT(deal.Count(10, 40, 61, 56, [&](int x, int y) { return deal.IsBlackInk(x, y); }), 40);
    EXPECT_EQ(deal.Count(10, 10, 61, 30, [&](int x, int y) { return deal.IsBlackInk(x, y); }), 0);

    // The back is patterned, not a marker: it differs from the empty place over most of the card.
    Drawn back("CARDBACK");
    int differ = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 71; ++x) differ += back.dc.GetPixel(x, y) != empty.dc.GetPixel(x, y) ? 1 : 0;
    EXPECT_GT(differ, 71 * 96 / 2);
}

// ---- court figures and corner indices ---------------------------------------------------------

namespace court {

std::string Name(int value) { return "CARD" + std::to_string(value + 1); }

QImage Face(int value)
{
    CBitmap bmp;
    EXPECT_TRUE(bmp.LoadBitmap(Name(value).c_str())) << Name(value);
    return bmp.IsLoaded() ? *bmp.Image() : QImage();
}

int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Pixels of the logical rectangle whose colours differ visibly between two faces.
int VisiblyDifferent(const QImage& a, const QImage& b, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += Distance(a.pixel(x, y), b.pixel(x, y)) > 40 ? 1 : 0;
    return n;
}

// The drawn shape of a court panel: pixels that stand out from the panel's own ground, so that
// two figures are compared by outline and detail, not by colour.
std::vector<bool> Silhouette(const QImage& img, QRect area)
{
    const QRgb ground = img.pixel(17, 26);  // left of the upper head, below the suit sign
    std::vector<bool> mask;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) mask.push_back(Distance(img.pixel(x, y), ground) > 60);
    return mask;
}

int MaskDifference(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

// Pixels where either face draws something on its panel's ground and the two differ visibly: the
// figures compared, whatever the tint of their grounds.
int FiguresDiffer(const QImage& a, const QImage& b, QRect area)
{
    const QRgb groundA = a.pixel(17, 26), groundB = b.pixel(17, 26);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            const bool drawn = Distance(pa, groundA) > 60 || Distance(pb, groundB) > 60;
            n += drawn && Distance(pa, pb) > 40 ? 1 : 0;
        }
    return n;
}

const QRect kPanel(16, 9, 39, 78);     // inside the frame
const QRect kHeadwear(28, 8, 22, 12);  // above the upper figure's eyes

// Index ink: a pixel at least half covered by the rank or the suit sign.
bool IndexInk(QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) < 150; }

}  // namespace court

TEST(CardImages, TwelveCourtsPairwiseDifferent)
{
    // Every court differs visibly from every other over a good part of its panel.
    std::vector<int> values;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 10; rank < 13; ++rank) values.push_back(suit * 13 + rank);
    std::vector<QImage> faces;
    for (int v : values) faces.push_back(court::Face(v));
    const int panelArea = court::kPanel.width() * court::kPanel.height();
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_GT(court::VisiblyDifferent(faces[i], faces[j], court::kPanel), panelArea / 10)
                << court::Name(values[i]) << " and " << court::Name(values[j]);
}

TEST(CardImages, CourtsOfOneRankDifferInDetailNotOnlyColour)
{
    // The four jacks, the four queens, the four kings: compared by the shapes drawn, whatever
    // their colours, each pair differs (what the figure holds, the beard).
    for (int rank = 10; rank < 13; ++rank) {
        std::vector<bool> masks[4];
        for (int suit = 0; suit < 4; ++suit)
            masks[suit] = court::Silhouette(court::Face(suit * 13 + rank), court::kPanel);
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_GT(court::MaskDifference(masks[a], masks[b]), 60)
                    << court::Name(a * 13 + rank) << " and " << court::Name(b * 13 + rank);
    }
}

TEST(CardImages, HeadwearTellsTheRank)
{
    // Within each suit the jack's cap, the queen's coronet and the king's crown differ in outline.
    for (int suit = 0; suit < 4; ++suit) {
        QImage faces[3];
        for (int i = 0; i < 3; ++i) faces[i] = court::Face(suit * 13 + 10 + i);
        const int area = court::kHeadwear.width() * court::kHeadwear.height();
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                EXPECT_GT(court::FiguresDiffer(faces[a], faces[b], court::kHeadwear), area / 4)
                    << court::Name(suit * 13 + 10 + a) << " and " << court::Name(suit * 13 + 10 + b);
    }
}

TEST(CardImages, CornerStripsTellEveryFaceApart)
{
    // A row fanned at 15 pixels shows only the leftmost 15 x 40 of a card; the turned corner shows
    // the same at the bottom right. That strip alone names the card, at 1x and on HiDPI screens.
    for (double ratio : {1.0, 2.0}) {
        RatioGuard guard(ratio);
        std::vector<QImage> faces;
        for (int v = 0; v < 52; ++v) faces.push_back(court::Face(v));
        const int s = static_cast<int>(ratio);
        const QRect corners[2] = {QRect(0, 0, 15 * s, 40 * s), QRect((71 - 15) * s, (96 - 40) * s, 15 * s, 40 * s)};
        for (const QRect& strip : corners)
            for (int a = 0; a < 52; ++a)
                for (int b = a + 1; b < 52; ++b)
                    EXPECT_GT(court::VisiblyDifferent(faces[a], faces[b], strip), 6 * s * s)
                        << court::Name(a) << " and " << court::Name(b) << " at " << ratio << " in " << strip.x();
    }
}

TEST(CardImages, CornerIndexFitsBothFansAndIsLargeEnough)
{
    for (int v = 0; v < 52; ++v)
        for (bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "turned corner" : "top corner");
            // The turned corner, seen the right way up, is the top corner of the card turned round.
            const QImage face = turned ? court::Face(v).mirrored(true, true) : court::Face(v);
            // Rows of index ink in the strip, ignoring the card's edge (column 0 and the rounded corner).
            std::vector<int> rows;
            for (int y = 1; y < 40; ++y) {
                bool ink = false;
                for (int x = 1; x < 14; ++x) ink = ink || (x + y > 3 && court::IndexInk(face.pixel(x, y)));
                if (ink) rows.push_back(y);
            }
            ASSERT_FALSE(rows.empty()) << court::Name(v);
            // Two blots, the rank over the suit sign, with a clear row between them.
            std::vector<std::pair<int, int>> runs{{rows[0], rows[0]}};
            for (size_t i = 1; i < rows.size(); ++i) {
                if (rows[i] == runs.back().second + 1)
                    runs.back().second = rows[i];
                else
                    runs.push_back({rows[i], rows[i]});
            }
            ASSERT_EQ(runs.size(), 2u) << court::Name(v);
            // The sign's height counts the faint rows of its points too, short of the gap under the rank.
            auto faintRow = [&](int y) {
                for (int x = 1; x < 14; ++x) {
                    const QRgb c = face.pixel(x, y);
                    if (std::min({qRed(c), qGreen(c), qBlue(c)}) < 230) return true;
                }
                return false;
            };
            int signTop = runs[1].first, signBottom = runs[1].second;
            while (signTop - 1 > runs[0].second + 1 && faintRow(signTop - 1)) --signTop;
            while (signBottom + 1 < 40 && faintRow(signBottom + 1)) ++signBottom;
            EXPECT_GE(runs[0].second - runs[0].first + 1, 8) << court::Name(v) << ": rank height";
            EXPECT_GE(signBottom - signTop + 1, 9) << court::Name(v) << ": suit sign height";
            // A column's fan shows the top 20 rows of a card: the whole index lies within them.
            EXPECT_LT(runs[1].second, 20) << court::Name(v);
            // Nothing of the index reaches the 15th column, where the next card of a fan lies.
            if (v % 13 < 10) {
                for (int y = 1; y < 40; ++y)
                    EXPECT_FALSE(court::IndexInk(face.pixel(14, y))) << court::Name(v) << " at row " << y;
            }
        }
}

TEST(CardImages, ClubAndSpadeSignsDifferByShapeInTheCorner)
{
    // At the index's size a club and a spade of the same rank differ in their ink where the club's
    // top lobe rounds off and the spade comes to a point (the pips' own spade, made as small,
    // differs from the club in 10 pixels: too round at the top to tell at a glance).
    for (int rank = 0; rank < 13; ++rank) {
        const QImage club = court::Face(rank), spade = court::Face(39 + rank);
        int differ = 0;
        for (int y = 10; y < 20; ++y)
            for (int x = 1; x < 14; ++x)
                differ += court::IndexInk(club.pixel(x, y)) != court::IndexInk(spade.pixel(x, y)) ? 1 : 0;
        EXPECT_GE(differ, 12) << court::Name(rank) << " and " << court::Name(39 + rank);
    }
}

}  // namespace
