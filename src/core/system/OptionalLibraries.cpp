// Stand-in for the optional composition library: it reports itself missing.
#include "core/system/OptionalLibraries.h"

bool IsCompositionEnabled()
{
    return false;
}
