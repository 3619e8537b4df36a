#pragma once
// The program's image resources, looked up by name ("CARD1" ... "CARD52", "CARDBACK",
// "CARDEMPTY", "CARDDEAL", the icon).
class QImage;

namespace platform {
// Whether there is an image of that name; nothing is drawn.
bool HasImageResource(const char* name);
// Fills *out with the named image at the screen's device pixel ratio; false when there is none.
bool LoadImageResource(const char* name, QImage* out);
// The same at a given ratio (at least 1).
bool LoadImageResource(const char* name, double devicePixelRatio, QImage* out);
}
