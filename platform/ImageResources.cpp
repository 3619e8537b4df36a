// The program's image resources are drawn by its own card art the first time each is asked for,
// at the device pixel ratio in force, and kept for the rest of the run.
#include "platform/ImageResources.h"

#include <QImage>

#include <map>
#include <string>
#include <utility>

#include "platform/CardArt.h"

namespace platform {

bool LoadImageResource(const char* name, QImage* out)
{
    if (!name || !out) return false;
    std::string key = name;
    // The icon is also asked for by its number, as a dialog's icon control names it.
    if (key == "128" || key == "#128") key = "IDR_MAINFRAME";

    static std::map<std::pair<std::string, double>, QImage> cache;
    const double ratio = ArtDevicePixelRatio();
    const auto id = std::make_pair(key, ratio);
    auto it = cache.find(id);
    if (it == cache.end()) {
        QImage img;
        if (!RenderArt(key, ratio, &img)) return false;
        it = cache.emplace(id, std::move(img)).first;
    }
    *out = it->second;
    return true;
}

}  // namespace platform
