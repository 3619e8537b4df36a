// The shell's resources: menu, accelerators, string table and the About box.
#include "res/ResourceParts.h"
#include "res/resource.h"

void AddShellResources(platform::ResourceScript& script)
{
    script.strings.push_back({57344, "Brevanto"});
}
