// Settings of the Customize Date Navigator dialog.
#include "containers/customize/DateNavigatorSettings.h"

#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"

namespace {
QString NavigatorSection() { return GetConstString(ConstName::Calendar); }
} // namespace

// Turning the default off clears the two options that depend on it; turning it on leaves them as
// they are.
void CDateNavigatorSettings::SetBusyDefault(bool on)
{
    busyDefault = on;
    if (!on) {
        useFilters = false;
        itemTypeColors = false;
    }
}

void CDateNavigatorSettings::Load()
{
    const QString s = NavigatorSection();
    font.Load(s, 8);
    customColors = CCustomColors::Load();
    weekNumbers = GetProfileInt(s, QStringLiteral("SWN"), 1) != 0;
    busyDefault = GetProfileInt(s, QStringLiteral("BD"), 1) != 0;
    busyColor = COLORREF(GetProfileInt(s, QStringLiteral("CY"), int(m_defaultBusy)));
    // The dependent options are read only when the default is on; otherwise they come out false
    // whatever is stored.
    if (busyDefault) {
        useFilters = GetProfileInt(s, QStringLiteral("UF"), 1) != 0;
        itemTypeColors = GetProfileInt(s, QStringLiteral("ITC"), 1) != 0;
    } else {
        useFilters = itemTypeColors = false;
    }
}

bool CDateNavigatorSettings::Save() const
{
    const QString s = NavigatorSection();
    auto differs = [&s](const char *name, int def, int value) {
        return GetProfileInt(s, QString::fromLatin1(name), def) != value;
    };
    // changed is worked out from the stored values before anything is written, with the same
    // defaults Load uses: with nothing stored and weekNumbers true, SWN reads as 1 and counts as
    // unchanged. CY is compared only when the default is on.
    bool changed = differs("SWN", 1, weekNumbers) || differs("BD", 1, busyDefault);
    if (busyDefault)
        changed = changed || differs("UF", 1, useFilters) || differs("CY", int(m_defaultBusy), int(busyColor)) ||
                  differs("ITC", 1, itemTypeColors);
    // The font is compared only if nothing else changed, against a fresh CFontChoice loaded from
    // the same section with the same size range and default.
    if (!changed) {
        CFontChoice stored(font.MinPoints(), font.MaxPoints());
        stored.Load(s, 8);
        changed = font.DiffersFrom(stored.Font());
    }
    WriteProfileInt(s, QStringLiteral("SWN"), weekNumbers ? 1 : 0);
    WriteProfileInt(s, QStringLiteral("BD"), busyDefault ? 1 : 0);
    // With the default off, UF, CY and ITC are not written, so their stored values stay.
    if (busyDefault) {
        WriteProfileInt(s, QStringLiteral("UF"), useFilters ? 1 : 0);
        WriteProfileInt(s, QStringLiteral("CY"), int(busyColor));
        WriteProfileInt(s, QStringLiteral("ITC"), itemTypeColors ? 1 : 0);
    }
    font.Save(s);
    CCustomColors::Save(customColors);
    return changed;
}
