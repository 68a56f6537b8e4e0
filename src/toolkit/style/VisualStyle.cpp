// The visual style from the settings.
#include "toolkit/style/VisualStyle.h"

#include "core/system/Profile.h"

// Stored codes outside kStyleNone to kStyleOther, such as -1 or 9, fall back to kStyleNone.
int BoundVisualStyle(int code)
{
    return code >= kStyleNone && code <= kStyleOther ? code : kStyleNone;
}

int GetVisualStyle()
{
    // Callers get only known codes, because the stored value is bounded first.
    return BoundVisualStyle(GetProfileInt(QStringLiteral("Common"), QStringLiteral("VisualStyle"), kStyleNone));
}

bool IsHighContrastOn()
{
    return GetProfileInt(QStringLiteral("Common"), QStringLiteral("HighContrast"), 0) != 0;
}
