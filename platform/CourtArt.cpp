/*
 * Paints the framed picture panel of a court card: a figure from the waist up, drawn twice, the
 * second time turned half a turn. DrawCourtPanel moves the origin to the card's centre, lays the
 * ground, runs DrawHalf twice, then covers the join and the edges. DrawHalf works from back to
 * front, so the order of its calls decides which part hides which. The small drawing helpers leave
 * their pen and brush set, so code that draws directly after them must choose its own. The suit
 * picks the colours, and the suit sign comes from the caller's callback.
 */
#include "platform/CourtArt.h"

#include "platform/CardArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <cmath>
#include <initializer_list>

namespace platform {
namespace {

// The panel, centred on the card: the figure's half is drawn with the origin at the card's centre
// and y growing downwards, so the top half spans y from -kHalfH to 0 and the lower half is the
// same drawing turned half a turn.
constexpr double kHalfW = 21.0, kHalfH = 40.5;
// The drawing area lies 1.4 inside the panel on each side. That is where the inner gold frame line
// ends: it is centred 1.1 inside and is 0.6 wide, so it reaches 1.1 + 0.3 = 1.4.
constexpr double kInnerW = 19.6, kInnerH = 39.1;

// These values are multiplied by four and added to the suit in DrawHeld, so they must match the
// rank numbers that callers pass in.
enum Rank { Jack = 10, Queen = 11, King = 12 };
// The order matters: the value indexes the table in DressOf, and it must stay below four for the
// keys in DrawHeld to be distinct.
enum Suit { Clubs, Diamonds, Hearts, Spades };

const QColor kInk(34, 26, 22);
const QColor kGold(236, 182, 40);
const QColor kGoldDark(150, 98, 10);
const QColor kSkin(252, 218, 182);
const QColor kSkinShade(222, 168, 128);
const QColor kWhite(250, 248, 240);
const QColor kSteel(214, 220, 230);
const QColor kLeaf(58, 140, 62);

// What a suit dresses its courts in: a robe of the suit's colour, a contrasting front panel and
// trim, and a pattern over the robe in gold.
enum class Pattern { Trefoils, Lattice, Stripes, Chevrons };
// robeDark serves the seams, the veil's folds and the raised sleeve; jewel colours the stones in
// the headdress and in the orb or sceptre.
struct Dress {
    QColor robe;
    QColor robeDark;
    QColor front;
    QColor jewel;
    Pattern pattern;
};

// The suit indexes the table unchecked, so it must be 0 to 3. The rows follow the Suit enum. The
// hearts row uses exactly kWhite as its front, and the headdress code compares against that colour
// to choose a substitute, so changing it to a near white would switch the substitution off.
const Dress& DressOf(int suit)
{
    static const Dress dresses[4] = {
        {QColor(38, 70, 160), QColor(22, 40, 100), QColor(196, 40, 40), QColor(200, 30, 40), Pattern::Trefoils},
        {QColor(200, 36, 36), QColor(130, 18, 20), QColor(44, 84, 170), QColor(40, 90, 200), Pattern::Lattice},
        {QColor(176, 20, 52), QColor(112, 10, 30), QColor(kWhite), QColor(30, 130, 70), Pattern::Stripes},
        {QColor(40, 40, 50), QColor(14, 14, 20), QColor(52, 96, 180), QColor(40, 150, 200), Pattern::Chevrons},
    };
    return dresses[suit];
}

// The ground of the panel, lightly tinted by rank.
QColor PanelGround(int rank)
{
    switch (rank) {
    case Jack: return QColor(236, 244, 240);
    case Queen: return QColor(252, 240, 240);
    default: return QColor(252, 246, 222);
    }
}

// A closed shape of straight edges through the points.
QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    // The element count is zero only before the first point, which therefore starts the path; each
    // later point adds an edge.
    for (const QPointF& q : points) path.elementCount() == 0 ? path.moveTo(q) : path.lineTo(q);
    path.closeSubpath();
    return path;
}

// Round caps and joins keep the sharp corners of crowns and blades from growing long spikes in the
// outline.
QPen Outline(double width = 0.6) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The stroke is centred on the path, so half its width falls outside the shape. A width of zero
// selects no pen at all, because a Qt pen of width 0 would still draw a hairline.
void Fill(QPainter* p, const QPainterPath& path, const QColor& colour, double pen = 0.6)
{
    p->setPen(pen > 0 ? Outline(pen) : QPen(Qt::NoPen));
    p->setBrush(colour);
    p->drawPath(path);
}

void Ellipse(QPainter* p, QPointF c, double rx, double ry, const QColor& colour, double pen = 0.6)
{
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    Fill(p, path, colour, pen);
}

// Changes the pen but not the brush.
void Line(QPainter* p, QPointF a, QPointF b, const QColor& colour, double width)
{
    p->setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(a, b);
}

// A rod drawn as a dark outline with a coloured core, so it reads on robe and ground alike.
void Rod(QPainter* p, QPointF a, QPointF b, const QColor& colour, double width = 1.6)
{
    // The dark line is 0.9 wider, which leaves 0.45 showing on either side of the core: the
    // default 1.6 core sits on a 2.5 outline. It has to go first or it would hide the core.
    Line(p, a, b, kInk, width + 0.9);
    Line(p, a, b, colour, width);
}

// ---- the figure -------------------------------------------------------------------------------

// Where the head sits: right of the panel's centre, leaving room for the suit sign on its left.
constexpr double kHeadX = 3.0, kHeadY = -22.6;
// The face spans y from -29.4 to -15.8. The headdresses take their base from kHeadY - kFaceRy, the
// top of the face, so they follow if the head is moved or resized.
constexpr double kFaceRx = 5.8, kFaceRy = 6.8;
// The raised right hand, where held things are placed. DrawHand builds the sleeve from the same
// point, so hand, sleeve and object move together.
const QPointF kHand(14.5, -10.5);

// The lower edge lies at y = 1, just past the centre line. The clip in DrawHalf ends at y = 0 and
// cuts it off, so the robe reaches the join without an outline along it.
QPainterPath RobeShape()
{
    QPainterPath robe;
    // Square shoulders falling to the arms at the panel's sides.
    robe.moveTo(kHeadX - 3.5, -17.5);
    robe.cubicTo(kHeadX - 9, -17.5, -13, -16.5, -16, -15.0);
    robe.quadTo(-kInnerW + 0.5, -13.5, -kInnerW, -10.0);
    robe.lineTo(-kInnerW, 1);
    robe.lineTo(kInnerW, 1);
    robe.lineTo(kInnerW, -11.0);
    robe.quadTo(kInnerW - 0.5, -14.5, 17, -15.5);
    robe.cubicTo(14, -16.8, kHeadX + 9, -17.5, kHeadX + 3.5, -17.5);
    robe.closeSubpath();
    return robe;
}

void DrawPattern(QPainter* p, const QPainterPath& robe, Pattern pattern)
{
    p->save();
    // Intersecting keeps the clip that DrawHalf has already set; replacing it would let the
    // pattern spill over the centre line. The restore at the end lifts the robe's clip again.
    p->setClipPath(robe, Qt::IntersectClip);
    // The gold is slightly transparent, so the robe's colour shows through the pattern.
    const QColor gold(kGold.red(), kGold.green(), kGold.blue(), 200);
    switch (pattern) {
    case Pattern::Trefoils:
        p->setPen(Qt::NoPen);
        p->setBrush(gold);
        // Alternate rows are shifted by half a step: y = -15 gives fmod 0 and starts at x = -19, y
        // = -10 gives 5 / 2 and starts at -16.5, and y = -5 is back at -19. Each trefoil is three
        // overlapping dots.
        for (double y = -15; y < 2; y += 5)
            for (double x = -19 + std::fmod(y + 15, 10) / 2; x < 21; x += 5) {
                p->drawEllipse(QPointF(x, y - 0.6), 0.7, 0.7);
                p->drawEllipse(QPointF(x - 0.65, y + 0.4), 0.7, 0.7);
                p->drawEllipse(QPointF(x + 0.65, y + 0.4), 0.7, 0.7);
            }
        break;
    case Pattern::Lattice:
        p->setPen(QPen(gold, 0.6));
        // Each pass draws two diagonals at 45 degrees that cross between y = -18 and 2, the height
        // of the robe. The start at -44 is far outside the panel because a line moves 20 to the
        // right as it crosses, and the left edge must be covered too.
        for (double d = -44; d < 30; d += 5) {
            p->drawLine(QPointF(d, 2), QPointF(d + 20, -18));
            p->drawLine(QPointF(d, -18), QPointF(d + 20, 2));
        }
        break;
    case Pattern::Stripes:
        p->setPen(QPen(gold, 0.9));
        for (double x = -18; x < 21; x += 4) p->drawLine(QPointF(x, -18), QPointF(x, 2));
        p->setPen(Qt::NoPen);
        p->setBrush(kWhite);
        // The dots stand midway between stripes, in every second gap: x = -16 lies between the
        // stripes at -18 and -14, and the next dots are at -8.
        for (double x = -16; x < 21; x += 8)
            for (double y = -12; y < 2; y += 6) p->drawEllipse(QPointF(x, y), 0.7, 0.7);
        break;
    case Pattern::Chevrons:
        p->setPen(QPen(gold, 0.8));
        // Without this the brush left by the robe would fill the open V shapes.
        p->setBrush(Qt::NoBrush);
        for (double y = -14; y < 4; y += 4.5)
            for (double x = -20; x < 21; x += 6) {
                QPainterPath v;
                v.moveTo(x - 2.5, y - 1.5);
                v.lineTo(x, y + 1);
                v.lineTo(x + 2.5, y - 1.5);
                p->drawPath(v);
            }
        break;
    }
    p->restore();
}

void DrawRobe(QPainter* p, int rank, const Dress& dress)
{
    const QPainterPath robe = RobeShape();
    Fill(p, robe, dress.robe);
    DrawPattern(p, robe, dress.pattern);
    // The front panel down the chest, edged in gold.
    QPainterPath front;
    front.addRect(QRectF(kHeadX - 3.2, -16.5, 6.4, 17.5));
    // No outline here: the two gold lines below mark the sides, and the collar is drawn over the
    // top end.
    Fill(p, front, dress.front, 0);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(kGold, 0.9));
    p->drawLine(QPointF(kHeadX - 3.2, -16.5), QPointF(kHeadX - 3.2, 1));
    p->drawLine(QPointF(kHeadX + 3.2, -16.5), QPointF(kHeadX + 3.2, 1));
    // A row of buttons or gems down the front.
    for (double y = -11; y < 0; y += 4) Ellipse(p, QPointF(kHeadX, y), 0.9, 0.9, kGold, 0.35);
    // The shoulder seam: a dark line where the sleeve meets the body.
    p->setPen(QPen(dress.robeDark, 0.8));
    p->drawLine(QPointF(-12, -14), QPointF(-14.5, 1));
    p->drawLine(QPointF(18, -13), QPointF(11.5, 1));
    // The outline is stroked a second time because the pattern and the front panel have painted
    // over the inner half of the first one.
    p->setPen(Outline());
    p->setBrush(Qt::NoBrush);
    p->drawPath(robe);

    // The collar, which also tells the rank: ermine for the king, lace for the queen, a plain
    // turned-down collar for the jack.
    QPainterPath collar;
    // The collar lies over the upper end of the front panel and is symmetrical about the head's x,
    // so it stays under the face if kHeadX changes.
    collar.moveTo(kHeadX - 8, -16.5);
    collar.quadTo(kHeadX, -20, kHeadX + 8, -16.5);
    collar.quadTo(kHeadX + 4, -12.5, kHeadX, -11);
    collar.quadTo(kHeadX - 4, -12.5, kHeadX - 8, -16.5);
    collar.closeSubpath();
    if (rank == King) {
        Fill(p, collar, kWhite);
        p->setPen(Qt::NoPen);
        p->setBrush(kInk);
        // The outer tails hang lower, to follow the collar's slope: an offset of 2.0 puts the top
        // at y = -15.9, one of 5.5 at about -15.4.
        for (double x : {-5.5, -2.0, 2.0, 5.5})
            p->drawRect(QRectF(kHeadX + x - 0.4, -16.2 + std::abs(x) * 0.15, 0.8, 1.6));
    } else if (rank == Queen) {
        Fill(p, collar, kWhite);
        p->setPen(QPen(kGoldDark, 0.45));
        p->setBrush(Qt::NoBrush);
        // Seven loops, falling from y = -16.5 in the middle to -15 at the ends. Steps of 2 are
        // exact in a double, so the loop does reach x = 6.
        for (double x = -6; x <= 6; x += 2) p->drawEllipse(QPointF(kHeadX + x, -16.5 + std::abs(x) * 0.25), 1.0, 1.0);
    } else {
        Fill(p, collar, kGold);
        p->setPen(QPen(kGoldDark, 0.5));
        p->drawLine(QPointF(kHeadX, -17.5), QPointF(kHeadX, -11.5));
    }
}

// Runs after the robe, so the neck covers the middle of the collar. The face in turn hides most of
// the neck, which ends at y = -15.1, leaving about 0.7 of it below the chin. The features are
// offsets from the head's centre.
void DrawFace(QPainter* p)
{
    // The neck, then the face over it.
    QPainterPath neck;
    neck.addRect(QRectF(kHeadX - 2.2, kHeadY + 3, 4.4, 4.5));
    Fill(p, neck, kSkinShade, 0.5);
    Ellipse(p, QPointF(kHeadX, kHeadY), kFaceRx, kFaceRy, kSkin);
    // Brows, eyes, nose and mouth.
    p->setPen(QPen(kInk, 0.5, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(QPointF(kHeadX - 3.3, kHeadY - 2.0), QPointF(kHeadX - 1.0, kHeadY - 2.3));
    p->drawLine(QPointF(kHeadX + 1.0, kHeadY - 2.3), QPointF(kHeadX + 3.3, kHeadY - 2.0));
    p->setPen(Qt::NoPen);
    p->setBrush(kInk);
    p->drawEllipse(QPointF(kHeadX - 2.0, kHeadY - 0.9), 0.75, 0.6);
    p->drawEllipse(QPointF(kHeadX + 2.0, kHeadY - 0.9), 0.75, 0.6);
    p->setPen(QPen(kSkinShade.darker(130), 0.5, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(QPointF(kHeadX + 0.2, kHeadY - 0.5), QPointF(kHeadX + 0.8, kHeadY + 1.6));
    p->drawLine(QPointF(kHeadX + 0.8, kHeadY + 1.6), QPointF(kHeadX - 0.2, kHeadY + 1.8));
    p->setPen(QPen(QColor(196, 50, 60), 0.8, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(QPointF(kHeadX - 1.2, kHeadY + 3.3), QPointF(kHeadX + 1.2, kHeadY + 3.3));
    // Rosy cheeks.
    p->setPen(Qt::NoPen);
    // Translucent, so the cheeks tint the skin instead of covering it.
    p->setBrush(QColor(240, 140, 130, 110));
    p->drawEllipse(QPointF(kHeadX - 3.0, kHeadY + 1.5), 1.1, 0.8);
    p->drawEllipse(QPointF(kHeadX + 3.0, kHeadY + 1.5), 1.1, 0.8);
}

// ---- headdresses and hair ---------------------------------------------------------------------

const QColor kKingHair(232, 232, 236);
const QColor kQueenHair(214, 160, 48);
const QColor kJackHair(124, 72, 32);

// Hair falling either side of the face, given by its left outline (offsets from the head's
// centre: from the temple through two control points to the lowest lock) and mirrored.
QPainterPath HairAbout(QPointF temple, QPointF c1, QPointF c2, QPointF low)
{
    // Offsets become panel positions by adding the head's centre, and the right side negates x
    // first. A temple of (-5.5, -5) gives (-2.5, -27.6) on the left and (8.5, -27.6) on the right.
    const QPointF head(kHeadX, kHeadY);
    auto right = [&](QPointF q) { return head + QPointF(-q.x(), q.y()); };
    QPainterPath hair;
    hair.moveTo(head + temple);
    hair.cubicTo(head + c1, head + c2, head + low);
    hair.lineTo(right(low));
    // The outline now climbs from the low lock back to the temple, so the control points are taken
    // in reverse; in the first order the right side would not mirror the left.
    hair.cubicTo(right(c2), right(c1), right(temple));
    hair.closeSubpath();
    return hair;
}

// Must run before the robe and the face. The locks end at y = -16.1, below the neckline at -17.5,
// so the robe covers their ends.
void DrawKingHairBehind(QPainter* p)
{
    // Grey locks falling beside the face to the shoulders.
    Fill(p, HairAbout(QPointF(-5.5, -5), QPointF(-8, 0), QPointF(-7.5, 5), QPointF(-6, 6.5)), kKingHair);
}

void DrawBeard(QPainter* p, int suit)
{
    // A full beard from the cheeks round the chin: long and rounded for the kings of clubs and
    // hearts, shorter and forked for those of diamonds and spades.
    QPainterPath beard;
    beard.moveTo(kHeadX - 4.9, kHeadY + 0.5);
    // The beard's depth below the head's centre. The rounded form ends at 9.5; the forked one has
    // its two tips at 8.5 and a notch at 7.0 between them.
    const double chin = suit == Clubs || suit == Hearts ? 9.5 : 8.0;
    if (suit == Diamonds || suit == Spades) {
        // Forked.
        beard.cubicTo(kHeadX - 4.5, kHeadY + 6, kHeadX - 2, kHeadY + chin, kHeadX - 1, kHeadY + chin + 0.5);
        beard.lineTo(kHeadX, kHeadY + chin - 1);
        beard.lineTo(kHeadX + 1, kHeadY + chin + 0.5);
        beard.cubicTo(kHeadX + 2, kHeadY + chin, kHeadX + 4.5, kHeadY + 6, kHeadX + 4.9, kHeadY + 0.5);
    } else {
        // Rounded.
        beard.cubicTo(kHeadX - 5, kHeadY + 7, kHeadX - 2.5, kHeadY + chin, kHeadX, kHeadY + chin);
        beard.cubicTo(kHeadX + 2.5, kHeadY + chin, kHeadX + 5, kHeadY + 7, kHeadX + 4.9, kHeadY + 0.5);
    }
    // The inner edge runs back from cheek to cheek and dips to 4.0 below the head's centre. The
    // mouth line, at 3.3, therefore stays visible between the beard and the moustache, whose lower
    // edge is at 3.0 in the middle.
    beard.lineTo(kHeadX + 3.5, kHeadY + 2.5);
    beard.quadTo(kHeadX, kHeadY + 5.5, kHeadX - 3.5, kHeadY + 2.5);
    beard.closeSubpath();
    Fill(p, beard, kKingHair, 0.5);
    // The moustache over the mouth.
    QPainterPath moustache;
    moustache.moveTo(kHeadX, kHeadY + 2.3);
    moustache.cubicTo(kHeadX - 1.5, kHeadY + 1.8, kHeadX - 3.2, kHeadY + 2.6, kHeadX - 3.5, kHeadY + 3.8);
    moustache.cubicTo(kHeadX - 2, kHeadY + 3.2, kHeadX - 1, kHeadY + 3.4, kHeadX, kHeadY + 3.0);
    moustache.cubicTo(kHeadX + 1, kHeadY + 3.4, kHeadX + 2, kHeadY + 3.2, kHeadX + 3.5, kHeadY + 3.8);
    moustache.cubicTo(kHeadX + 3.2, kHeadY + 2.6, kHeadX + 1.5, kHeadY + 1.8, kHeadX, kHeadY + 2.3);
    Fill(p, moustache, kKingHair, 0.4);
}

// The base sits 1.2 below the top of the face, at y = -28.2, so the crown rests on the forehead.
// The middle ball then tops out near -38.7, just inside the clip at -39.1; a taller crown would be
// cut off.
void DrawCrown(QPainter* p, const Dress& dress)
{
    // A tall crown of three points over a velvet cap.
    const double base = kHeadY - kFaceRy + 1.2;
    QPainterPath cap;
    cap.moveTo(kHeadX - 5.5, base - 2);
    cap.cubicTo(kHeadX - 5.5, base - 9, kHeadX + 5.5, base - 9, kHeadX + 5.5, base - 2);
    cap.closeSubpath();
    // The velvet inside the crown: the front panel's colour, or the robe's where the front is white.
    Fill(p, cap, dress.front == kWhite ? dress.robe : dress.front);
    const QPainterPath crown = Polygon({QPointF(kHeadX - 6.2, base), QPointF(kHeadX - 7.0, base - 8.0),
                                        QPointF(kHeadX - 3.4, base - 4.5), QPointF(kHeadX, base - 9.3),
                                        QPointF(kHeadX + 3.4, base - 4.5), QPointF(kHeadX + 7.0, base - 8.0),
                                        QPointF(kHeadX + 6.2, base)});
    Fill(p, crown, kGold);
    // The band covers the lower ends of the points and the edge of the velvet, so it comes after
    // both and before the stones set on it.
    QPainterPath band;
    band.addRect(QRectF(kHeadX - 6.4, base - 2.6, 12.8, 2.8));
    Fill(p, band, kGold);
    for (QPointF tip :
         {QPointF(kHeadX - 7.0, base - 8.0), QPointF(kHeadX, base - 9.3), QPointF(kHeadX + 7.0, base - 8.0)})
        Ellipse(p, tip, 1.0, 1.0, kGold, 0.45);
    Ellipse(p, QPointF(kHeadX, base - 1.2), 1.2, 0.9, dress.jewel, 0.35);
    Ellipse(p, QPointF(kHeadX - 4, base - 1.2), 0.7, 0.7, kWhite, 0.3);
    Ellipse(p, QPointF(kHeadX + 4, base - 1.2), 0.7, 0.7, kWhite, 0.3);
}

// Must run before the robe, which covers the lower ends of the veil and hair, and before the face.
void DrawQueenHairAndVeil(QPainter* p, const Dress& dress)
{
    // A veil falls from the crown behind the hair to the shoulders.
    QPainterPath veil;
    veil.moveTo(kHeadX - 5, kHeadY - 7.5);
    veil.cubicTo(kHeadX - 10, kHeadY - 4, kHeadX - 10.5, kHeadY + 4, kHeadX - 10, kHeadY + 7.5);
    veil.lineTo(kHeadX + 10, kHeadY + 7.5);
    veil.cubicTo(kHeadX + 10.5, kHeadY + 4, kHeadX + 10, kHeadY - 4, kHeadX + 5, kHeadY - 7.5);
    veil.closeSubpath();
    // The veil is white except where the dress has a white front, as for hearts; there it turns
    // pale violet.
    QColor veilColour = dress.front == kWhite ? QColor(236, 224, 250) : kWhite;
    Fill(p, veil, veilColour);
    p->setPen(QPen(dress.robeDark, 0.4));
    p->drawLine(QPointF(kHeadX - 8.5, kHeadY - 2), QPointF(kHeadX - 9, kHeadY + 7));
    p->drawLine(QPointF(kHeadX + 8.5, kHeadY - 2), QPointF(kHeadX + 9, kHeadY + 7));
    // Golden hair framing the face.
    QPainterPath hair;
    // An ellipse a little larger and lower than the face. The face is painted over it later and
    // leaves a rim of 1.6 at each side.
    hair.addEllipse(QPointF(kHeadX, kHeadY + 0.5), kFaceRx + 1.6, kFaceRy + 1.2);
    Fill(p, hair, kQueenHair, 0.5);
}

void DrawCoronet(QPainter* p, const Dress& dress)
{
    // A low coronet of rounded arches, each topped with a pearl.
    const double base = kHeadY - kFaceRy + 1.0;
    QPainterPath coronet;
    coronet.moveTo(kHeadX - 5.6, base);
    coronet.lineTo(kHeadX - 5.8, base - 3);
    // Four arches of width 2.9 run from -5.8 to 5.8 about the head's x. A quadratic curve rises
    // halfway to its control point, so the arches peak at base - 4.75.
    for (int i = 0; i < 4; ++i) {
        const double x0 = kHeadX - 5.8 + i * 2.9;
        coronet.quadTo(x0 + 1.45, base - 6.5, x0 + 2.9, base - 3);
    }
    coronet.lineTo(kHeadX + 5.6, base);
    coronet.closeSubpath();
    Fill(p, coronet, kGold);
    // -4.35 is the middle of the first arch (-5.8 + 1.45), and the step is the arch width, so each
    // pearl rests on a peak. Change these together with the arches.
    for (int i = 0; i < 4; ++i) Ellipse(p, QPointF(kHeadX - 4.35 + i * 2.9, base - 5.4), 0.8, 0.8, kWhite, 0.35);
    QPainterPath band;
    band.addRect(QRectF(kHeadX - 5.8, base - 1.8, 11.6, 2.0));
    Fill(p, band, kGold, 0.45);
    Ellipse(p, QPointF(kHeadX, base - 0.8), 0.9, 0.7, dress.jewel, 0.3);
}

// Unlike the king's and queen's hair, it is drawn after the robe and so lies over it; the face
// still comes later.
void DrawJackHair(QPainter* p)
{
    // Short hair cut round at the jaw.
    Fill(p, HairAbout(QPointF(-5.2, -4), QPointF(-7, 0), QPointF(-6.5, 3.5), QPointF(-4.5, 4.5)), kJackHair, 0.5);
}

void DrawCap(QPainter* p, const Dress& dress)
{
    // A soft cap worn at a slant, with a gold band and a feather.
    const double base = kHeadY - kFaceRy + 2.0;
    // The feather goes first so that the cap hides its root. Its tip lies at y = -40.4, above the
    // clip at -39.1, and is trimmed there.
    QPainterPath feather;
    feather.moveTo(kHeadX + 4, base - 3);
    feather.cubicTo(kHeadX + 9, base - 6, kHeadX + 12, base - 10, kHeadX + 15, base - 13);
    feather.cubicTo(kHeadX + 12, base - 7, kHeadX + 9, base - 3, kHeadX + 5, base - 1);
    feather.closeSubpath();
    Fill(p, feather, kWhite, 0.5);
    p->setPen(QPen(kGoldDark, 0.4));
    p->drawLine(QPointF(kHeadX + 5, base - 2.2), QPointF(kHeadX + 14, base - 12));
    QPainterPath cap;
    cap.moveTo(kHeadX - 7.5, base - 0.5);
    cap.cubicTo(kHeadX - 8.5, base - 7.5, kHeadX + 5, base - 9.5, kHeadX + 7.5, base - 2.5);
    cap.lineTo(kHeadX + 6, base + 0.2);
    cap.closeSubpath();
    // On a white-fronted robe the cap takes the robe's colour, to stand out from the face.
    Fill(p, cap, dress.front == kWhite ? dress.robe : dress.front);
    // The first two corners repeat the cap's lower edge, so the band follows the slant; keep them
    // equal to the cap's points.
    const QPainterPath band = Polygon({QPointF(kHeadX - 7.5, base - 0.5), QPointF(kHeadX + 6, base + 0.2),
                                       QPointF(kHeadX + 6.6, base - 1.9), QPointF(kHeadX - 7.3, base - 2.6)});
    Fill(p, band, kGold, 0.45);
    Ellipse(p, QPointF(kHeadX + 4.5, base - 1.4), 0.9, 0.9, dress.jewel, 0.3);
}

// ---- what they hold ---------------------------------------------------------------------------

void DrawHand(QPainter* p, QPointF at, const Dress& dress)
{
    // The forearm raised from the elbow at the panel's side, its gold cuff, then the hand.
    QPainterPath sleeve;
    // The sleeve widens to the panel's side and, for a hand at y = -10.5, ends at 1.5. That is
    // beyond the centre line, so the clip hides its lower outline.
    sleeve.moveTo(at.x() - 2.7, at.y() + 2.5);
    sleeve.lineTo(at.x() + 2.7, at.y() + 2.5);
    sleeve.quadTo(at.x() + 5, at.y() + 6, kInnerW, at.y() + 11.5);
    sleeve.lineTo(kInnerW, at.y() + 12);
    sleeve.lineTo(at.x() - 1.5, at.y() + 12);
    sleeve.quadTo(at.x() - 2.5, at.y() + 7, at.x() - 2.7, at.y() + 2.5);
    sleeve.closeSubpath();
    Fill(p, sleeve, dress.robeDark);
    QPainterPath cuff;
    cuff.addRoundedRect(QRectF(at.x() - 2.6, at.y() + 1.2, 5.2, 2.0), 0.8, 0.8);
    Fill(p, cuff, kGold, 0.45);
    // The hand comes last, so it covers the cuff and whatever shaft passes behind it, which makes
    // it seem to grip.
    Ellipse(p, at, 1.9, 1.7, kSkin, 0.5);
}

// top is a y position in the panel, not a length. The king's -35.5 puts the fleuron's tip at about
// -39, close to the clip, so there is no room for a higher one. The shaft's lower end disappears
// under the sleeve that DrawHand adds afterwards.
void DrawSceptre(QPainter* p, QPointF hand, double top, const QColor& jewel)
{
    const QPointF tip(hand.x(), top);
    Rod(p, QPointF(hand.x(), hand.y() + 7), tip, kGold, 1.3);
    // A fleuron: three gold leaves round a jewel.
    Ellipse(p, QPointF(tip.x(), tip.y() - 1.6), 1.1, 1.9, kGold, 0.45);
    Ellipse(p, QPointF(tip.x() - 1.8, tip.y() - 0.3), 1.4, 0.9, kGold, 0.45);
    Ellipse(p, QPointF(tip.x() + 1.8, tip.y() - 0.3), 1.4, 0.9, kGold, 0.45);
    Ellipse(p, QPointF(tip.x(), tip.y() + 0.6), 1.0, 1.0, jewel, 0.35);
}

void DrawOrb(QPainter* p, QPointF hand, const QColor& jewel)
{
    // With a radius of 3.6 the orb's underside is 0.9 above the hand's centre. The hand, drawn
    // later, overlaps it, so the orb seems to rest there.
    const QPointF c(hand.x(), hand.y() - 4.5);
    Ellipse(p, c, 3.6, 3.6, kGold);
    p->setPen(QPen(kGoldDark, 0.6));
    p->drawLine(QPointF(c.x() - 3.5, c.y()), QPointF(c.x() + 3.5, c.y()));
    p->drawLine(QPointF(c.x(), c.y() - 3.5), QPointF(c.x(), c.y() + 3.5));
    Ellipse(p, c, 0.9, 0.9, jewel, 0.3);
    Rod(p, QPointF(c.x(), c.y() - 3.6), QPointF(c.x(), c.y() - 7.5), kGold, 0.9);
    Rod(p, QPointF(c.x() - 1.6, c.y() - 6.2), QPointF(c.x() + 1.6, c.y() - 6.2), kGold, 0.9);
}

void DrawAxe(QPainter* p, QPointF hand)
{
    // The shaft follows the hand's x, but the head sits at fixed heights near the top of the
    // panel, so moving the hand down lengthens the shaft. The blade points left, towards the
    // figure's head.
    const double x = hand.x() + 1;
    Rod(p, QPointF(x, hand.y() + 8), QPointF(x, -37.5), QColor(150, 94, 44), 1.3);
    QPainterPath blade;
    blade.moveTo(x, -36.5);
    blade.cubicTo(x - 3, -37, x - 6, -36, x - 6.5, -33);
    blade.cubicTo(x - 6, -30, x - 3, -29, x, -29.5);
    blade.closeSubpath();
    Fill(p, blade, kSteel);
    Ellipse(p, QPointF(x, -38), 0.9, 0.9, kGold, 0.4);
}

// bladeWidth is measured from the middle line to one edge, so the default 1.5 gives a blade 3
// wide. Hilt and tip must differ, since the direction is divided by their distance.
void DrawSword(QPainter* p, QPointF hilt, QPointF tip, double bladeWidth = 1.5)
{
    const QPointF d = tip - hilt;
    const double len = std::hypot(d.x(), d.y());
    // u points from hilt to tip and n is at right angles to it, so the sword can be laid out at
    // any slant. For a hilt at (15, -12.5) and a tip at (15, -38.5) the length is 26, u is (0, -1)
    // and n is (1, 0).
    const QPointF u(d.x() / len, d.y() / len), n(-u.y(), u.x());
    QPainterPath blade;
    const QPointF start = hilt + u * 1.5;
    // The edges run parallel until 2.5 short of the tip, then close to a point.
    blade.moveTo(start + n * bladeWidth);
    blade.lineTo(tip - u * 2.5 + n * bladeWidth);
    blade.lineTo(tip);
    blade.lineTo(tip - u * 2.5 - n * bladeWidth);
    blade.lineTo(start - n * bladeWidth);
    blade.closeSubpath();
    Fill(p, blade, kSteel, 0.5);
    p->setPen(QPen(QColor(150, 156, 170), 0.4));
    p->drawLine(start, tip - u * 2.5);
    // The guard crosses just before the blade's start and overlaps it; the grip and the pommel lie
    // behind the hilt point, against u.
    Rod(p, hilt + n * 3.2 + u * 1.2, hilt - n * 3.2 + u * 1.2, kGold, 1.0);
    Rod(p, hilt, hilt - u * 3.5, QColor(120, 66, 30), 1.1);
    Ellipse(p, hilt - u * 4.3, 1.1, 1.1, kGold, 0.4);
}

void DrawTulip(QPainter* p, QPointF hand, const QColor& petal)
{
    const QPointF head(hand.x() + 1.5, -31.5);
    QPainterPath stem;
    stem.moveTo(hand);
    stem.quadTo(QPointF(hand.x() + 2.5, hand.y() - 10), head);
    p->setPen(QPen(kLeaf.darker(130), 1.0));
    // The stem is an open curve, and a brush left set would fill the area between it and its
    // chord.
    p->setBrush(Qt::NoBrush);
    p->drawPath(stem);
    QPainterPath leaf;
    leaf.moveTo(hand.x() + 1.3, -19);
    leaf.quadTo(hand.x() + 5, -24, hand.x() + 4.5, -27);
    leaf.quadTo(hand.x() + 1.5, -24, hand.x() + 1.3, -19);
    Fill(p, leaf, kLeaf, 0.45);
    QPainterPath cup;
    // The upper edge zigzags through three petal tips with two notches; the two curves then round
    // off the bottom.
    cup.moveTo(head.x() - 2.6, head.y() - 3.2);
    cup.lineTo(head.x() - 1.2, head.y() - 1.6);
    cup.lineTo(head.x(), head.y() - 3.6);
    cup.lineTo(head.x() + 1.2, head.y() - 1.6);
    cup.lineTo(head.x() + 2.6, head.y() - 3.2);
    cup.cubicTo(head.x() + 2.8, head.y() + 0.5, head.x() + 1.5, head.y() + 1.8, head.x(), head.y() + 1.8);
    cup.cubicTo(head.x() - 1.5, head.y() + 1.8, head.x() - 2.8, head.y() + 0.5, head.x() - 2.6, head.y() - 3.2);
    cup.closeSubpath();
    Fill(p, cup, petal, 0.5);
}

void DrawFan(QPainter* p, QPointF hand, const QColor& colour)
{
    // A folding fan spread above the hand, its ribs drawn in.
    const QPointF pivot(hand.x() - 0.5, hand.y() + 0.5);
    const double r = 9.0;
    QPainterPath fan;
    fan.moveTo(pivot);
    // Qt measures arcs in degrees, anticlockwise from three o'clock. Starting at 50 and sweeping
    // 80 ends at 130, so the fan is centred on 90, straight up.
    fan.arcTo(QRectF(pivot.x() - r, pivot.y() - r, 2 * r, 2 * r), 50, 80);
    fan.closeSubpath();
    Fill(p, fan, colour);
    p->setPen(QPen(kGold, 0.5));
    for (int i = 0; i <= 6; ++i) {
        // Seven ribs share the arc in steps of 80 / 6 degrees, with the first and last on the
        // fan's sides and i = 3 upright at 90. The sine is subtracted below because y grows
        // downwards.
        const double a = (50 + i * 80.0 / 6) * M_PI / 180.0;
        p->drawLine(pivot, QPointF(pivot.x() + r * std::cos(a), pivot.y() - r * std::sin(a)));
    }
    QPainterPath edge;
    // Moves to the start of the arc first; arcTo alone would join it by a line from the path's
    // origin. The trim has a radius of 7.8, which is 1.2 inside the fan's edge.
    edge.arcMoveTo(QRectF(pivot.x() - r + 1.2, pivot.y() - r + 1.2, 2 * r - 2.4, 2 * r - 2.4), 50);
    edge.arcTo(QRectF(pivot.x() - r + 1.2, pivot.y() - r + 1.2, 2 * r - 2.4, 2 * r - 2.4), 50, 80);
    p->setPen(QPen(kGold, 0.8));
    p->setBrush(Qt::NoBrush);
    p->drawPath(edge);
}

void DrawRose(QPainter* p, QPointF at, const QColor& petal)
{
    // The side's sign mirrors one leaf shape to the left and right of the hand.
    for (int side : {-1, 1}) {
        QPainterPath leaf;
        leaf.moveTo(at);
        leaf.quadTo(at.x() + side * 3, at.y() - 4.5, at.x() + side * 5.5, at.y() - 1.5);
        leaf.quadTo(at.x() + side * 3, at.y() + 1, at.x(), at.y());
        Fill(p, leaf, kLeaf, 0.4);
    }
    const QPointF c(at.x(), at.y() - 3.5);
    for (int i = 0; i < 5; ++i) {
        // Five petals in steps of 72 degrees. With y growing downwards, -90 points up, so the
        // first petal is at the top. The petals' radius of 1.7 exceeds their distance of 1.6 from
        // the centre, so they overlap without a hole.
        const double a = (-90 + i * 72) * M_PI / 180.0;
        Ellipse(p, QPointF(c.x() + 1.6 * std::cos(a), c.y() + 1.6 * std::sin(a)), 1.7, 1.7, petal, 0.4);
    }
    Ellipse(p, c, 1.2, 1.2, petal.darker(140), 0.3);
}

void DrawArrow(QPainter* p, QPointF hand)
{
    const double x = hand.x() + 0.5;
    Rod(p, QPointF(x, hand.y() + 7.5), QPointF(x, -33), QColor(170, 118, 60), 1.0);
    // The head's base at y = -32.5 lies below the shaft's end at -33, so it covers the join.
    const QPainterPath head = Polygon({QPointF(x, -38), QPointF(x + 2.3, -32.5), QPointF(x - 2.3, -32.5)});
    Fill(p, head, kSteel, 0.5);
    for (int side : {-1, 1}) {
        const QPainterPath vane =
            Polygon({QPointF(x, -4), QPointF(x + side * 2.2, -2), QPointF(x + side * 2.2, 1), QPointF(x, -1)});
        Fill(p, vane, kWhite, 0.4);
    }
}

void DrawHalberd(QPainter* p, QPointF hand)
{
    const double x = hand.x() + 1;
    Rod(p, QPointF(x, hand.y() + 8), QPointF(x, -34), QColor(150, 94, 44), 1.2);
    // The spike starts at y = -33.5, below the shaft's end at -34, and its tip at -38.8 only just
    // clears the clip. The blade and hook are then attached on opposite sides of the shaft.
    const QPainterPath spike = Polygon({QPointF(x, -38.8), QPointF(x + 1.2, -33.5), QPointF(x - 1.2, -33.5)});
    Fill(p, spike, kSteel, 0.45);
    QPainterPath blade;
    blade.moveTo(x, -33.5);
    blade.lineTo(x - 4.8, -34.8);
    blade.quadTo(x - 3.6, -31, x - 4.8, -27.5);
    blade.lineTo(x, -29);
    blade.closeSubpath();
    Fill(p, blade, kSteel, 0.5);
    const QPainterPath hook = Polygon({QPointF(x, -32.5), QPointF(x + 3.5, -31), QPointF(x, -30)});
    Fill(p, hook, kSteel, 0.45);
}

void DrawLeaf(QPainter* p, QPointF hand)
{
    QPainterPath leaf;
    leaf.moveTo(hand);
    leaf.cubicTo(QPointF(hand.x() - 4, hand.y() - 8), QPointF(hand.x() + 1, hand.y() - 16),
                 QPointF(hand.x() + 3, hand.y() - 18));
    leaf.cubicTo(QPointF(hand.x() + 6, hand.y() - 12), QPointF(hand.x() + 4, hand.y() - 5), hand);
    leaf.closeSubpath();
    Fill(p, leaf, kLeaf, 0.5);
    p->setPen(QPen(kLeaf.darker(150), 0.45));
    p->drawLine(hand, QPointF(hand.x() + 2.6, hand.y() - 16.5));
    for (int i = 1; i <= 3; ++i) {
        // The points lie at about one, two and three quarters of the central vein, which ends at
        // (2.6, -16.5) from the hand: 0.65 and 4.1 are close to a quarter of each.
        const QPointF on(hand.x() + 0.65 * i, hand.y() - 4.1 * i);
        p->drawLine(on, QPointF(on.x() - 2.0, on.y() - 1.6));
        p->drawLine(on, QPointF(on.x() + 1.8, on.y() - 2.2));
    }
}

// What a court figure holds: each of the four of a rank carries something of its own.
void DrawHeldBehind(QPainter* p, int rank, int suit)
{
    // The king of hearts raises his sword over his shoulder, its blade passing behind his head.
    if (rank == King && suit == Hearts) DrawSword(p, kHand, QPointF(-7.5, -38.5), 1.3);
}

void DrawHeld(QPainter* p, int rank, int suit, const Dress& dress)
{
    // Since the suit is below 4, each pair has its own key: the queen of hearts is 11 * 4 + 2 =
    // 46. A pair without a case would show an empty hand.
    switch (rank * 4 + suit) {
    case King * 4 + Clubs: DrawOrb(p, kHand, dress.jewel); break;
    case King * 4 + Diamonds: DrawAxe(p, kHand); break;
    case King * 4 + Hearts: break;  // behind the head
    case King * 4 + Spades: DrawSceptre(p, kHand, -35.5, dress.jewel); break;
    case Queen * 4 + Clubs: DrawTulip(p, kHand, QColor(226, 48, 60)); break;
    case Queen * 4 + Diamonds: DrawFan(p, kHand, dress.front); break;
    case Queen * 4 + Hearts: DrawRose(p, kHand, QColor(226, 40, 80)); break;
    case Queen * 4 + Spades: DrawSceptre(p, kHand, -33.0, dress.jewel); break;
    case Jack * 4 + Clubs: DrawArrow(p, kHand); break;
    case Jack * 4 + Diamonds: DrawHalberd(p, kHand); break;
    case Jack * 4 + Hearts: DrawLeaf(p, kHand); break;
    case Jack * 4 + Spades:
        // The hilt is set 2 above the hand so that the grip, which runs from y = -12.5 to -9,
        // falls under the hand at -10.5.
        DrawSword(p, QPointF(kHand.x() + 0.5, kHand.y() - 2), QPointF(kHand.x() + 0.5, -38.5));
        break;
    }
    // Drawn for each figure, including the king of hearts, whose hilt is already in place from
    // DrawHeldBehind.
    DrawHand(p, kHand, dress);
}

// One half of the panel: the figure from the waist up, with the suit sign by its head.
void DrawHalf(QPainter* p, int rank, int suit, const SuitSignPainter& suitSign)
{
    const Dress& dress = DressOf(suit);
    p->save();
    // The clip ends at y = 0, so sleeves, shafts and robes that run past the centre cannot mark
    // the other half. It is set in the half's own coordinates and therefore turns with it.
    p->setClipRect(QRectF(-kInnerW, -kInnerH, 2 * kInnerW, kInnerH), Qt::IntersectClip);
    if (rank == King) DrawKingHairBehind(p);
    if (rank == Queen) DrawQueenHairAndVeil(p, dress);
    DrawRobe(p, rank, dress);
    // Placed between the robe and the face: the blade crosses over the shoulder, and the face,
    // beard and crown then cover it.
    DrawHeldBehind(p, rank, suit);
    if (rank == Jack) DrawJackHair(p);
    DrawFace(p);
    if (rank == King) {
        DrawBeard(p, suit);
        DrawCrown(p, dress);
    } else if (rank == Queen) {
        DrawCoronet(p, dress);
    } else {
        DrawCap(p, dress);
    }
    // After the headdress, so a tall weapon or sceptre passes in front of a cap or crown.
    DrawHeld(p, rank, suit, dress);
    // Last, so nothing in the half covers the sign. The callback draws under the current clip and
    // rotation, which turns the lower sign upside down, and the restore undoes state it changes on
    // the painter.
    suitSign(p, suit, QPointF(-12.5, -30.5), 9.0);
    p->restore();
}

}  // namespace

// Expects a rank of 10 to 12 and a suit of 0 to 3, and a painter whose coordinates are the card's
// 71 x 96 rectangle. The painter's state is restored on return.
void DrawCourtPanel(QPainter* p, int rank, int suit, const SuitSignPainter& suitSign)
{
    p->save();
    p->translate(kCardArtWidth / 2.0, kCardArtHeight / 2.0);
    // On the card this covers x from 14.5 to 56.5 and y from 7.5 to 88.5, since the centre is at
    // (35.5, 48).
    const QRectF panel(-kHalfW, -kHalfH, 2 * kHalfW, 2 * kHalfH);
    const QColor frame = suit == Diamonds || suit == Hearts ? QColor(176, 24, 36) : QColor(30, 40, 70);
    p->setPen(Qt::NoPen);
    p->setBrush(PanelGround(rank));
    p->drawRect(panel);
    for (int half = 0; half < 2; ++half) {
        DrawHalf(p, rank, suit, suitSign);
        // Two turns of 180 degrees also bring the painter back upright for the band and frame
        // below.
        p->rotate(180);
    }
    // The band where the two halves meet, and the frame round both.
    p->setPen(QPen(kGold, 1.2));
    p->drawLine(QPointF(-kInnerW, 0), QPointF(kInnerW, 0));
    p->setPen(QPen(kInk, 0.4));
    // The gold band reaches 0.6 either side of the centre; these lines cover 0.55 to 0.95, so they
    // overlap its edges and leave no gap.
    p->drawLine(QPointF(-kInnerW, -0.75), QPointF(kInnerW, -0.75));
    p->drawLine(QPointF(-kInnerW, 0.75), QPointF(kInnerW, 0.75));
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(frame, 1.4));
    // Drawn after the figures so that it covers their clipped edges. The pen straddles the panel's
    // edge, with 0.7 of its width on each side.
    p->drawRect(panel);
    p->setPen(QPen(kGold, 0.6));
    p->drawRect(panel.adjusted(1.1, 1.1, -1.1, -1.1));
    p->restore();
}

}  // namespace platform
