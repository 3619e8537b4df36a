#include "platform/CardArt.h"

#include "platform/CourtArt.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace platform {
namespace {

constexpr double W = kCardArtWidth;
constexpr double H = kCardArtHeight;
constexpr double kRadius = 4.0;

// Outside the rounded outline the images are clear: the corners show the table, or the card
// beneath in a fan, as a real card's would.
const QColor kEdge(96, 96, 96);
const QColor kFace(255, 255, 255);
const QColor kRed(206, 18, 32);
const QColor kBlack(22, 22, 22);

enum Suit { Clubs, Diamonds, Hearts, Spades };

bool IsRedSuit(int suit) { return suit == Diamonds || suit == Hearts; }
QColor SuitColour(int suit) { return IsRedSuit(suit) ? kRed : kBlack; }

// ---- suit shapes, each in the box (-0.5, -0.5) .. (0.5, 0.5), y downwards --------------------

// Union of two shapes. Qt flattens curves when it combines paths, with a tolerance in path units,
// so the unit-box shapes are combined at a thousand times their size to keep their curves smooth.
QPainterPath Unite(const QPainterPath& a, const QPainterPath& b)
{
    QTransform up, down;
    up.scale(1000, 1000);
    down.scale(0.001, 0.001);
    return down.map(up.map(a).united(up.map(b)));
}

QPainterPath HeartShape()
{
    QPainterPath p;
    p.moveTo(0, 0.5);
    p.cubicTo(-0.12, 0.32, -0.5, 0.1, -0.5, -0.2);
    p.cubicTo(-0.5, -0.4, -0.37, -0.5, -0.25, -0.5);
    p.cubicTo(-0.1, -0.5, -0.02, -0.42, 0, -0.3);
    p.cubicTo(0.02, -0.42, 0.1, -0.5, 0.25, -0.5);
    p.cubicTo(0.37, -0.5, 0.5, -0.4, 0.5, -0.2);
    p.cubicTo(0.5, 0.1, 0.12, 0.32, 0, 0.5);
    p.closeSubpath();
    return p;
}

QPainterPath DiamondShape()
{
    QPainterPath p;
    p.moveTo(0, -0.5);
    p.quadTo(0.2, -0.22, 0.5, 0);
    p.quadTo(0.2, 0.22, 0, 0.5);
    p.quadTo(-0.2, 0.22, -0.5, 0);
    p.quadTo(-0.2, -0.22, 0, -0.5);
    p.closeSubpath();
    return p;
}

// A stem that flares from a neck of half-width 'half' at height 'top' to the base of the box;
// 'pull' shapes its curve.
QPainterPath Stem(double top = 0.1, double half = 0.035, QPointF pull = QPointF(0.06, 0.4))
{
    QPainterPath p;
    p.moveTo(-half, top);
    p.lineTo(half, top);
    p.quadTo(pull.x(), pull.y(), 0.22, 0.5);
    p.lineTo(-0.22, 0.5);
    p.quadTo(-pull.x(), pull.y(), -half, top);
    p.closeSubpath();
    return p;
}

// A shape symmetric about the vertical axis: its right half from 'top' down to the axis again as
// cubic segments (two control points and an end point each), and the left half mirrored.
using Cubic = std::array<QPointF, 3>;
QPainterPath Mirrored(QPointF top, const std::vector<Cubic>& rightHalf)
{
    QPainterPath p;
    p.moveTo(top);
    for (const Cubic& c : rightHalf) p.cubicTo(c[0], c[1], c[2]);
    auto mirror = [](QPointF q) { return QPointF(-q.x(), q.y()); };
    for (size_t i = rightHalf.size(); i-- > 0;) {
        const QPointF end = i > 0 ? rightHalf[i - 1][2] : top;
        p.cubicTo(mirror(rightHalf[i][1]), mirror(rightHalf[i][0]), mirror(end));
    }
    p.closeSubpath();
    return p;
}

QPainterPath SpadeShape()
{
    // A blade with full, rounded shoulders over a flared stem.
    const QPainterPath blade = Mirrored(QPointF(0, -0.5),
                                        {{QPointF(0.2, -0.28), QPointF(0.5, -0.2), QPointF(0.5, 0.08)},
                                         {QPointF(0.5, 0.27), QPointF(0.37, 0.36), QPointF(0.25, 0.36)},
                                         {QPointF(0.13, 0.36), QPointF(0.04, 0.3), QPointF(0, 0.2)}});
    return Unite(blade, Stem());
}

QPainterPath ClubShape()
{
    QPainterPath p;
    const double r = 0.225;
    p.addEllipse(QPointF(0, -0.27), r, r);
    p.addEllipse(QPointF(-0.265, 0.1), r, r);
    p.addEllipse(QPointF(0.265, 0.1), r, r);
    QPainterPath core;
    core.addEllipse(QPointF(0, 0.03), 0.14, 0.14);
    return Unite(Unite(p, core), Stem());
}

const QPainterPath& SuitShape(int suit)
{
    static const std::array<QPainterPath, 4> shapes = {ClubShape(), DiamondShape(), HeartShape(),
                                                       SpadeShape()};
    return shapes[suit];
}

// Width of a pip relative to its height: a diamond is narrower than the round suits.
double SuitAspect(int suit)
{
    switch (suit) {
    case Clubs: return 1.0;
    case Diamonds: return 0.78;
    case Hearts: return 1.0;
    default: return 0.9;
    }
}

// A pip of the given height centred at c; turned pips point the other way (lower half of a card).
void DrawPip(QPainter* p, int suit, QPointF c, double height, bool turned = false)
{
    p->save();
    p->translate(c);
    if (turned) p->rotate(180);
    p->scale(height * SuitAspect(suit), height);
    p->setPen(Qt::NoPen);
    p->setBrush(SuitColour(suit));
    p->drawPath(SuitShape(suit));
    p->restore();
}

// ---- text --------------------------------------------------------------------------------------

const QFont& BoldFont()
{
    static const QFont font = [] {
        // The set-up installs DejaVu; load its file directly when fontconfig does not list it.
        if (!QFontDatabase::families().contains("DejaVu Sans"))
            QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        QFont f("DejaVu Sans");
        f.setBold(true);
        f.setPixelSize(64);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }();
    return font;
}

// The outline of text whose ink is exactly 'height' high, centred at c, at most maxWidth wide
// (wider text is narrowed, as "10" is in a card's corner).
QPainterPath TextPath(const QString& text, QPointF c, double height, double maxWidth = 1e9)
{
    // The outlines of the few texts the cards show (ranks, "DEAL") are made once and kept.
    static std::map<QString, QPainterPath> outlines;
    auto it = outlines.find(text);
    if (it == outlines.end()) {
        QPainterPath raw;
        raw.addText(0, 0, BoldFont(), text);
        it = outlines.emplace(text, std::move(raw)).first;
    }
    const QPainterPath& raw = it->second;
    const QRectF b = raw.boundingRect();
    const double sy = height / b.height();
    const double sx = std::min(sy, maxWidth / b.width());
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(sx, sy);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(raw);
}

void DrawText(QPainter* p, const QString& text, QPointF c, double height, const QColor& colour,
              double maxWidth = 1e9)
{
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawPath(TextPath(text, c, height, maxWidth));
}

// ---- the card blank ----------------------------------------------------------------------------

QRectF Outline() { return QRectF(0.5, 0.5, W - 1, H - 1); }

void DrawBlank(QPainter* p, const QColor& fill, const QColor& edge)
{
    p->setPen(QPen(edge, 1.0));
    p->setBrush(fill);
    p->drawRoundedRect(Outline(), kRadius, kRadius);
}

// Runs draw twice: as is, and turned 180 degrees about the card's centre.
template <typename F>
void BothEnds(QPainter* p, F draw)
{
    draw();
    p->save();
    p->translate(W, H);
    p->rotate(180);
    draw();
    p->restore();
}

// ---- faces -------------------------------------------------------------------------------------

const char* const kRankText[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// The corner's spade, drawn at 9 pixels where a few pixels must tell it from the club: it rises
// to a sharp point, where the club's top lobe is round.
QPainterPath IndexSpadeShape()
{
    // Concave flanks under the point, so the top rows stay narrow, then full round shoulders.
    const QPainterPath blade = Mirrored(QPointF(0, -0.5),
                                        {{QPointF(0.04, -0.3), QPointF(0.5, -0.16), QPointF(0.5, 0.14)},
                                         {QPointF(0.5, 0.3), QPointF(0.39, 0.38), QPointF(0.27, 0.38)},
                                         {QPointF(0.15, 0.38), QPointF(0.05, 0.32), QPointF(0, 0.24)}});
    return Unite(blade, Stem(0.2, 0.05, QPointF(0.07, 0.42)));
}

void DrawIndexSign(QPainter* p, int suit, QPointF c, double height)
{
    static const QPainterPath spade = IndexSpadeShape();
    if (suit != Spades) {
        // A diamond's points carry little ink: drawn a ninth taller it looks as large as the rest.
        DrawPip(p, suit, c, suit == Diamonds ? height * 10 / 9 : height);
        return;
    }
    p->save();
    p->translate(c);
    p->scale(height, height);
    p->setPen(Qt::NoPen);
    p->setBrush(SuitColour(suit));
    p->drawPath(spade);
    p->restore();
}

void DrawIndex(QPainter* p, int rank, int suit)
{
    BothEnds(p, [&] {
        // Rank over suit sign, whole within the leftmost 15 pixels that a row's fan leaves showing
        // and within the top 20 pixels that a column's fan leaves showing, and as large as those
        // allow: an 8-pixel rank over a 9-pixel suit sign whose narrow foot ends at the 20th row.
        QPainterPath rankText = TextPath(kRankText[rank], QPointF(7.5, 5.9), 8.0, 11.0);
        if (rank == 10) {
            // The font's J is a narrow bar whose hook, this small, is a pixel: drawn wider, it reads.
            rankText = QTransform().translate(7.5, 0).scale(1.6, 1).translate(-7.5, 0).map(rankText);
        }
        p->setPen(Qt::NoPen);
        p->setBrush(SuitColour(suit));
        p->drawPath(rankText);
        DrawIndexSign(p, suit, QPointF(7.5, 15.2), 9.0);
    });
}

// Pip centres of the two to the ten: columns and rows as fractions of the pip field.
struct PipSpot {
    int column;    // 0 left, 1 centre, 2 right
    double row;    // 0 top .. 1 bottom
};

const std::vector<PipSpot>& PipLayout(int rank)
{
    static const std::vector<PipSpot> layouts[10] = {
        {},
        {{1, 0}, {1, 1}},
        {{1, 0}, {1, 0.5}, {1, 1}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {1, 0.75}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {0, 1.0 / 3}, {2, 1.0 / 3}, {1, 0.5}, {0, 2.0 / 3}, {2, 2.0 / 3}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 1.0 / 6}, {0, 1.0 / 3}, {2, 1.0 / 3}, {0, 2.0 / 3}, {2, 2.0 / 3},
         {1, 5.0 / 6}, {0, 1}, {2, 1}},
    };
    return layouts[rank];
}

void DrawPips(QPainter* p, int rank, int suit)
{
    const double columns[3] = {22.5, W / 2, W - 22.5};
    const double top = 17.0, bottom = H - 17.0;
    const double size = 12.5;
    for (const PipSpot& s : PipLayout(rank)) {
        const double y = top + s.row * (bottom - top);
        // Pips below the middle point downwards, as on a printed card.
        DrawPip(p, suit, QPointF(columns[s.column], y), size, s.row > 0.5);
    }
}

void DrawAce(QPainter* p, int suit)
{
    DrawPip(p, suit, QPointF(W / 2, H / 2), suit == Spades ? 38.0 : 32.0);
}

void DrawCourt(QPainter* p, int rank, int suit)
{
    DrawCourtPanel(p, rank, suit, [](QPainter* painter, int s, const QPointF& c, double height) {
        DrawPip(painter, s, c, height);
    });
}

void DrawFace(QPainter* p, int value)
{
    const int rank = value % 13, suit = value / 13;
    DrawBlank(p, kFace, kEdge);
    if (rank == 0)
        DrawAce(p, suit);
    else if (rank < 10)
        DrawPips(p, rank, suit);
    else
        DrawCourt(p, rank, suit);
    DrawIndex(p, rank, suit);
}

// ---- back and markers --------------------------------------------------------------------------

void DrawBack(QPainter* p)
{
    DrawBlank(p, kFace, kEdge);
    const QRectF field(3, 3, W - 6, H - 6);
    const QColor ground(28, 58, 130), line(86, 124, 206), light(214, 226, 250);
    p->setPen(Qt::NoPen);
    p->setBrush(ground);
    p->drawRoundedRect(field, 2.5, 2.5);

    p->save();
    p->setClipRect(field.adjusted(1, 1, -1, -1));
    // A lattice of diamonds with a dot in each.
    p->setPen(QPen(line, 0.8));
    const double step = 6.0;
    for (double d = -H + 0.5; d < W + H; d += step) {
        p->drawLine(QPointF(d, 0.5), QPointF(d + H, H + 0.5));
        p->drawLine(QPointF(d, 0.5), QPointF(d - H, H + 0.5));
    }
    p->setPen(Qt::NoPen);
    p->setBrush(line);
    const double cx = W / 2, cy = H / 2;
    for (double y = 0.5; y < H; y += step)
        for (double x = 0.5; x < W; x += step)
            p->drawEllipse(QPointF(x + step / 2, y), 0.8, 0.8);
    p->restore();

    // Frame lines and a centre medallion.
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(light, 1.0));
    p->drawRoundedRect(field.adjusted(2.5, 2.5, -2.5, -2.5), 1.5, 1.5);
    QPainterPath medallion;
    medallion.addEllipse(QPointF(cx, cy), 14, 19);
    p->setPen(QPen(light, 1.2));
    p->setBrush(ground);
    p->drawPath(medallion);
    p->setPen(QPen(line, 0.8));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QPointF(cx, cy), 11, 16);
    // The four suits around the centre, in the back's light colour.
    const QPointF spots[4] = {{cx, cy - 8.5}, {cx + 6.5, cy}, {cx, cy + 8.5}, {cx - 6.5, cy}};
    const int order[4] = {Spades, Hearts, Clubs, Diamonds};
    for (int i = 0; i < 4; ++i) {
        p->save();
        p->translate(spots[i]);
        p->scale(7 * SuitAspect(order[i]), 7);
        p->setPen(Qt::NoPen);
        p->setBrush(light);
        p->drawPath(SuitShape(order[i]));
        p->restore();
    }
}

const QColor kMarkerField(128, 0, 0);

void DrawEmpty(QPainter* p)
{
    DrawBlank(p, QColor(160, 160, 160), QColor(160, 160, 160));
    p->setPen(Qt::NoPen);
    p->setBrush(kMarkerField);
    p->drawRoundedRect(QRectF(3, 3, W - 6, H - 6), 2, 2);
}

void DrawDeal(QPainter* p)
{
    DrawBlank(p, kMarkerField, QColor(90, 30, 30));
    p->setPen(QPen(QColor(0, 255, 0), 3.0));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(4.5, 4.5, W - 9, H - 9), 2, 2);
    DrawText(p, "DEAL", QPointF(W / 2, H / 2), 12.0, Qt::black, W - 20);
}

// The number n of a face's name "CARDn" (1 to 52, no leading zero); 0 for any other name.
int FaceNumber(const std::string& name)
{
    int number = 0;
    char tail = 0;
    if (std::sscanf(name.c_str(), "CARD%d%c", &number, &tail) == 1 && number >= 1 && number <= 52 &&
        name == "CARD" + std::to_string(number))
        return number;
    return 0;
}

}  // namespace

bool HasArt(const std::string& name)
{
    return name == "CARDBACK" || name == "CARDEMPTY" || name == "CARDDEAL" || name == "IDR_MAINFRAME" ||
           FaceNumber(name) > 0;
}

bool PaintCardArt(QPainter* painter, const std::string& name)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    bool known = true;
    const int number = FaceNumber(name);
    if (name == "CARDBACK")
        DrawBack(painter);
    else if (name == "CARDEMPTY")
        DrawEmpty(painter);
    else if (name == "CARDDEAL")
        DrawDeal(painter);
    else if (number > 0)
        DrawFace(painter, number - 1);
    else
        known = false;
    painter->restore();
    return known;
}

void PaintProgramIcon(QPainter* p, int size)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->scale(size / 256.0, size / 256.0);
    // A green rounded square, lit from above.
    QLinearGradient felt(0, 0, 0, 256);
    felt.setColorAt(0, QColor(40, 150, 70));
    felt.setColorAt(1, QColor(14, 92, 40));
    p->setPen(QPen(QColor(8, 60, 26), 4));
    p->setBrush(felt);
    p->drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    // Two cards fanned from a point below the centre: the back behind, the ace of spades in front.
    auto card = [&](double angle, const std::string& name) {
        p->save();
        p->translate(128, 214);
        p->rotate(angle);
        p->translate(-60, -170);
        p->scale(120.0 / W, 163.0 / H);
        // Soft shadow first.
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0, 0, 0, 60));
        p->drawRoundedRect(QRectF(2.5, 2.5, W, H), kRadius, kRadius);
        p->setClipPath([] {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(0, 0, W, H), kRadius, kRadius);
            return clip;
        }());
        PaintCardArt(p, name);
        p->setClipping(false);
        p->setPen(QPen(kEdge, 1.0));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(Outline(), kRadius, kRadius);
        p->restore();
    };
    card(-16, "CARDBACK");
    card(12, "CARD27");
    p->restore();
}

namespace {
double g_ratio = 0;  // 0: the screen's
}

void SetArtDevicePixelRatio(double ratio) { g_ratio = ratio > 0 ? ratio : 0; }

double ArtDevicePixelRatio()
{
    if (g_ratio > 0) return g_ratio;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double r = screen ? screen->devicePixelRatio() : 1.0;
    return r < 1.0 ? 1.0 : r;
}

bool RenderArt(const std::string& name, double ratio, QImage* out)
{
    if (ratio < 1.0) ratio = 1.0;
    const bool icon = name == "IDR_MAINFRAME";
    const int w = icon ? kIconSize : kCardArtWidth;
    const int h = icon ? kIconSize : kCardArtHeight;
    QImage img(static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio)),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);
    QPainter p(&img);
    bool known = true;
    if (icon)
        PaintProgramIcon(&p, kIconSize);
    else
        known = PaintCardArt(&p, name);
    p.end();
    if (!known) return false;
    *out = std::move(img);
    return true;
}

}  // namespace platform
