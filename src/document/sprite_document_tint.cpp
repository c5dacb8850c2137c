#include "document/sprite_document.h"

bool SpriteDocument::ApplyTint(std::vector<size_t> indices, const TintValues& tint, const ProgressCallback& progress)
{
    // The recolouring engine is not built yet: nothing changes.
    (void)indices;
    (void)tint;
    (void)progress;
    return true;
}
