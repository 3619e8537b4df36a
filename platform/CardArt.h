#pragma once
// The program's own card art: the 52 faces, the back, the empty and deal markers and the program
// icon, drawn with vector shapes at any device pixel ratio. The card images are 71 x 96 logical
// pixels; the icon is square.
#include <string>

class QImage;
class QPainter;

namespace platform {

inline constexpr int kCardArtWidth = 71;
inline constexpr int kCardArtHeight = 96;
inline constexpr int kIconSize = 256;

// Paints the card image of that name ("CARD1" ... "CARD52", "CARDBACK", "CARDEMPTY", "CARDDEAL")
// into painter's logical rectangle (0, 0, 71, 96). False, painting nothing, for another name.
bool PaintCardArt(QPainter* painter, const std::string& name);

// Paints the program icon into painter's logical square (0, 0, size, size).
void PaintProgramIcon(QPainter* painter, int size);

// Whether RenderArt knows the name: a card image's or the icon's ("IDR_MAINFRAME").
bool HasArt(const std::string& name);

// Renders a named card image, or the icon ("IDR_MAINFRAME"), at the given device pixel ratio:
// the image's device size is its logical size times the ratio, and it carries the ratio, so its
// logical size stays 71 x 96 (256 x 256 for the icon). False for an unknown name.
bool RenderArt(const std::string& name, double devicePixelRatio, QImage* out);

// The ratio the image resources are drawn at: the primary screen's (at least 1) unless a ratio
// was set here. A ratio of 0 returns to the screen's. Images already loaded keep their ratio.
void SetArtDevicePixelRatio(double ratio);
double ArtDevicePixelRatio();

}  // namespace platform
