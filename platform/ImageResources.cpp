// Placeholder until the card image set lands: no image resources yet.
#include "platform/ImageResources.h"

namespace platform {
bool LoadImageResource(const char*, QImage*) { return false; }
}
