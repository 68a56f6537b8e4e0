// Reading, checking and writing a print style's options.
#include "output/print/PrintStyleOptions.h"

#include "core/storage/FixedObjectStore.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>

namespace {
bool HasHeadingFont(int style)
{
    return style != 262 && style != 64;
}
} // namespace

CPrintStyleOptions::CPrintStyleOptions(int styleId) : m_styleId(styleId) {}

QString CPrintStyleOptions::Caption() const
{
    static const std::pair<int, const char *> names[] = {{257, "Day"},    {258, "Multi-day"}, {259, "Week"},
                                                         {260, "Month"},  {261, "Yearly"},    {262, "Table"},
                                                         {32, "Details"}, {64, "Memo"}};
    for (const auto &[id, name] : names)
        if (id == m_styleId)
            return QStringLiteral("Printing Options: ") + QString::fromLatin1(name);
    return QStringLiteral("Printing Options: ");
}

void CPrintStyleOptions::Load(IFixedObjectStore *file, bool readOnly, const QString &filePath)
{
    m_filePath = filePath;
    const QString s = GetPrintingSection(m_styleId);
    auto flag = [&s](const char *name, int def) {
        return GetProfileInt(s, QString::fromLatin1(name), def) != 0;
    };
    auto value = [&s](const char *name, int def) { return GetProfileInt(s, QString::fromLatin1(name), def); };
    timeScale = std::clamp(value("TimeScale", 4), 0, 5);
    printFrom = Time::FromPacked(value("TS", 0x80000));
    printTo = Time::FromPacked(value("TE", 0x110000));
    // Stored times that cannot be shown fall back to the working day; equal times are fine.
    if (!printFrom.IsValid() || !printTo.IsValid() || printFrom.Packed() > printTo.Packed()) {
        printFrom = Time{8, 0};
        printTo = Time{17, 0};
    }
    if (m_styleId == 258) {
        // Until the days are chosen here the style prints what the Multi-day view shows: its
        // work week, whose days depend on the week's first day and work days, or its days.
        const QString view = GetConstString(ConstName::MDay);
        const bool viewWorkWeek = GetProfileInt(view, QStringLiteral("WW"), 0) != 0;
        const int viewDays = GetProfileInt(view, QStringLiteral("MDN"), 5);
        daysIndex = flag("WW", viewWorkWeek ? 1 : 0) ? kWorkWeekIndex
                                                     : std::clamp(value("DIW", viewDays), 2, 14) - 2;
    } else
        daysIndex = 0;
    monthIndex = flag("MO", 1) ? std::clamp(value("SW", 5), 1, 10) : 0;
    const bool weekdays = flag("VWD", 1);
    const bool weekends = flag("VWE", 1);
    daysShownIndex = weekdays == weekends ? 0 : (weekdays ? 1 : 2);
    twoPages = flag("P2", 0);
    weekNumbers = flag("SWN", 1);
    miniCalendars = flag("PC", 1);
    taskPad = flag("PTP", m_styleId == 257 ? 1 : 0);
    modeIndex = IsDayOrMultiDay() ? 1 : (flag("OS", 1) ? 0 : 1);
    multiLineMode = modeIndex == 1;
    background = flag("B", 1);
    printStartTime = flag("PT", 1);
    printEndTime = flag("PE", 0);
    itemTypes = flag("IT", 0);
    categories = flag("CG", 0);
    notes = flag("SN", 0);
    images = flag("PI", 1);
    printInColour = flag("C", 1);
    headerFont = LoadFontSettingPoints(s, QStringLiteral("FontH"), 8);
    headingFont = LoadFontSettingPoints(s, QStringLiteral("FontB"), m_styleId == 32 ? 14 : 20);
    textFont = LoadFontSettingPoints(s, QStringLiteral("Font"), 8);
    footerFont = LoadFontSettingPoints(s, QStringLiteral("FontF"), 8);

    m_readOnly = readOnly;
    texts = CPrintStyle();
    m_set.RemoveAll();
    if (file && m_set.LoadOrStartAfresh(*file, readOnly) == S_OK)
        if (const CPrintStyle *style = m_set.GetStyle(m_styleId))
            texts = *style;
    ApplyRules();
}

void CPrintStyleOptions::ApplyRules()
{
    multiLineMode = modeIndex == 1;
    if (!printStartTime)
        printEndTime = false;
    if (!printInColour)
        background = false;
    if (!NotesEnabled())
        notes = false;
}

CPrintStyleOptions::Field CPrintStyleOptions::Validate(QString &warning) const
{
    warning.clear();
    if (m_styleId == 258 && (daysIndex < 0 || daysIndex > kWorkWeekIndex))
        return Field::DaysCombo;
    if (IsDayOrMultiDay()) {
        if (timeScale < 0 || timeScale > 5)
            return Field::TimeScale;
        if (!printFrom.IsValid()) {
            warning = QStringLiteral("Please specify a valid time.");
            return Field::PrintFrom;
        }
        if (!printTo.IsValid()) {
            warning = QStringLiteral("Please specify a valid time.");
            return Field::PrintTo;
        }
        if (printFrom.Packed() > printTo.Packed()) {
            warning = QStringLiteral("The end time you entered occurs before the start time.");
            return Field::PrintTo;
        }
    }
    if (m_styleId == 260) {
        if (monthIndex < 0 || monthIndex > 10)
            return Field::MonthCombo;
        if (daysShownIndex < 0 || daysShownIndex > 2)
            return Field::DaysShownCombo;
    }
    if ((m_styleId == 259 || m_styleId == 260) && (modeIndex < 0 || modeIndex > 1))
        return Field::ModeCombo;
    return Field::None;
}

bool CPrintStyleOptions::Save(IFixedObjectStore *file, Field &field, QString &warning)
{
    // Every field is checked before anything is written: a refused OK leaves the settings as
    // they were, so Cancel after it really cancels.
    ApplyRules();
    field = Validate(warning);
    if (field != Field::None)
        return false;
    const QString s = GetPrintingSection(m_styleId);
    auto put = [&s](const char *name, int v) { WriteProfileInt(s, QString::fromLatin1(name), v); };
    if (m_styleId == 258) {
        const bool workWeek = daysIndex == kWorkWeekIndex;
        put("DIW", workWeek ? 5 : daysIndex + 2);
        put("WW", workWeek ? 1 : 0);
    }
    if (IsDayOrMultiDay()) {
        put("TimeScale", timeScale);
        put("TS", printFrom.Packed());
        put("TE", printTo.Packed());
    }
    if (m_styleId == 260) {
        put("MO", monthIndex > 0 ? 1 : 0);
        if (monthIndex > 0)
            put("SW", std::clamp(monthIndex, 1, 10));
        put("VWD", daysShownIndex != 2 ? 1 : 0);
        put("VWE", daysShownIndex != 1 ? 1 : 0);
        put("P2", twoPages ? 1 : 0);
    }
    if (m_styleId == 261)
        put("SWN", weekNumbers ? 1 : 0);
    if (m_styleId == 262)
        put("PI", images ? 1 : 0);
    if (IsCalendarStyle()) {
        put("PC", miniCalendars ? 1 : 0);
        put("PTP", taskPad ? 1 : 0);
        if (m_styleId == 259 || m_styleId == 260)
            put("OS", modeIndex == 0 ? 1 : 0);
    }
    if (IsCalendarStyle() || m_styleId == 262)
        put("B", background ? 1 : 0);
    if (IsCalendarStyle() || m_styleId == 32) {
        put("PT", printStartTime ? 1 : 0);
        put("PE", printEndTime ? 1 : 0);
        put("IT", itemTypes ? 1 : 0);
        put("CG", categories ? 1 : 0);
        put("SN", notes ? 1 : 0);
    }
    put("C", printInColour ? 1 : 0);
    // The fonts hold their size in points; the setting call takes a character height at a
    // resolution, which at 72 to the inch is the negated point size.
    auto font = [&s](const LogFont &f, const char *name) {
        LogFont asHeight = f;
        asHeight.height = -std::abs(f.height);
        SaveFontSetting(asHeight, s, QString::fromLatin1(name), 72);
    };
    font(headerFont, "FontH");
    if (HasHeadingFont(m_styleId))
        font(headingFont, "FontB");
    font(textFont, "Font");
    font(footerFont, "FontF");

    // The texts of every style travel together: a set that did not load holds empty texts for
    // all of them and must not be written over the file's own.
    if (!file || m_readOnly)
        return true;
    if (!m_set.IsLoaded()) {
        // Only bytes the calendar's open could not even read to set aside, or a failing disk,
        // end here: the file keeps them for a repair.
        const QString file =
            m_filePath.isEmpty()
                ? QStringLiteral("the data file")
                : QStringLiteral("the data file '%1'").arg(QDir::toNativeSeparators(m_filePath));
        warning = QStringLiteral("The header and footer texts could not be saved: the print styles "
                                 "stored in %1 cannot be read, and Tessivo leaves them as they are. "
                                 "The other settings of the style are saved.\n\n"
                                 "To store header and footer texts again, bring the calendar back from "
                                 "a backup with File > Restore Backup.")
                      .arg(file);
        return false;
    }
    m_set.SetStyle(m_styleId, texts);
    const HRESULT hr = m_set.Save(*file);
    if (hr != S_OK) {
        warning = QStringLiteral("The header and footer texts could not be saved.");
        const QString reason = ErrorCodeToText(hr);
        if (!reason.isEmpty())
            warning += QStringLiteral("\n\n") + reason;
        return false;
    }
    return true;
}
