// The hi-score dialogs: the list with its Reset button, and the name prompt.
#include "res/ResourceParts.h"
#include "res/resource.h"

void AddHiScoreResources(platform::ResourceScript& script)
{
    (void)script;
}
