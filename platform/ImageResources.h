#pragma once
// The program's image resources, looked up by name ("CARD1" ... "CARD52", "CARDBACK",
// "CARDEMPTY", "CARDDEAL", the icon).
class QImage;

namespace platform {
// Fills *out with the named image at the screen's device pixel ratio; false when there is none.
bool LoadImageResource(const char* name, QImage* out);
}
