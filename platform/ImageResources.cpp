// The program's image resources are drawn by its own card art the first time each is asked for,
// at the device pixel ratio in force, and kept for the rest of the run.
#include "platform/ImageResources.h"

#include <QImage>

#include <map>
#include <string>
#include <utility>

#include "platform/CardArt.h"

namespace platform {

namespace {
// The icon is also asked for by its number, as a dialog's icon control names it.
std::string Key(const char* name)
{
    std::string key = name;
    if (key == "128" || key == "#128") key = "IDR_MAINFRAME";
    return key;
}
}  // namespace

bool HasImageResource(const char* name) { return name && HasArt(Key(name)); }

bool LoadImageResource(const char* name, QImage* out)
{
    return LoadImageResource(name, ArtDevicePixelRatio(), out);
}

bool LoadImageResource(const char* name, double ratio, QImage* out)
{
    if (!name || !out) return false;
    const std::string key = Key(name);
    if (ratio < 1.0) ratio = 1.0;

    static std::map<std::pair<std::string, double>, QImage> cache;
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
