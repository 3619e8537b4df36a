// Gathers the resource script from its parts: the shell's menu, accelerators, strings and About
// box, the dialogs of the hi scores and Spider's settings dialog.
#include "platform/Resources.h"

#include "res/ResourceParts.h"

namespace platform {

const ResourceScript& Resources()
{
    static const ResourceScript script = [] {
        ResourceScript s;
        AddShellResources(s);
        AddHiScoreResources(s);
        AddSpiderResources(s);
        return s;
    }();
    return script;
}

const MenuDesc* FindMenu(UINT id)
{
    for (const auto& m : Resources().menus)
        if (m.id == id) return &m;
    return nullptr;
}

const AccelTableDesc* FindAccelerators(UINT id)
{
    for (const auto& a : Resources().accelerators)
        if (a.id == id) return &a;
    return nullptr;
}

const DialogDesc* FindDialog(UINT id)
{
    for (const auto& d : Resources().dialogs)
        if (d.id == id) return &d;
    return nullptr;
}

const std::string* FindString(UINT id)
{
    for (const auto& s : Resources().strings)
        if (s.id == id) return &s.text;
    return nullptr;
}

}  // namespace platform
