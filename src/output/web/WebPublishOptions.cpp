// The web-publishing options record: defaults, the old settings reader and fixed object 4.
#include "output/web/WebPublishOptions.h"

#include "core/storage/ArchiveReader.h"
#include "core/storage/ArchiveWriter.h"
#include "core/storage/FixedObjectStore.h"
#include "core/system/Profile.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kZeroBlock = 1002 + 256; // reserved, written and never read

// A stored byte above max becomes max: scheme 9 becomes 7.
std::uint8_t Limit(std::uint8_t v, std::uint8_t max)
{
    return std::min(v, max);
}

} // namespace

// Each option is read from the "Web" section with its default. filterName, fontStyle3,
// showWeekends, showEndTime, showWeekdays and both weekend cell fields are not read here and keep
// the values they had.
void CWebPublishOptions::LoadFromProfile(const CProfile &profile)
{
    const QString web = QStringLiteral("Web");
    // The int is cut to its low 8 bits, so a stored 256 becomes 0.
    auto u8 = [&](const char *name, int def) {
        return std::uint8_t(profile.GetInt(web, QLatin1String(name), def));
    };
    auto colour = [&](const char *name, int def) {
        return Colour(std::uint32_t(profile.GetInt(web, QLatin1String(name), def)));
    };
    pastMonths = u8("PM", 0);
    futureMonths = u8("FM", 0);
    saveCalendar = u8("CA", 1);
    showStartTime = u8("L1", 1);
    saveLegend = u8("L2", 0);
    saveDueTasks = u8("STDD", 1);
    saveCompletedTasks = u8("STC", 1);
    saveDetails = u8("D", 1);
    saveNotes = u8("N", 0);
    // Any nonzero value becomes 1.
    detailsOnSeparatePage = profile.GetInt(web, QStringLiteral("M"), 0) != 0 ? 1 : 0;
    const int scheme = profile.GetInt(web, QStringLiteral("S"), 7);
    // Values outside 0..6 become 7, the default scheme.
    colorScheme = std::uint8_t(scheme < 0 || scheme > 6 ? 7 : scheme);
    useItemTypeColors = u8("C", 1);
    useBackgroundPicture = u8("C1", 0);
    backgroundPicture = profile.GetString(web, QStringLiteral("C2"));
    bodyBackColor = colour("C3", 0xFFFFFF);
    bodyTextColor = colour("C4", 0x808080);
    titleBackColor = colour("C6", 0x808080);
    titleTextColor = colour("C7", 0xFFFFFF);
    borderColor = colour("D6", 0xC0C0C0);
    weekdayBackColor = colour("C9", 0x808080);
    weekdayTextColor = colour("D1", 0xFFFFFF);
    dateNumberColor = colour("D7", 0x808080);
    cellBackColor = colour("D3", 0xFFFFFF);
    otherCellBackColor = colour("D5", 0xE0E0E0);
    eventTextColor = colour("E4", 0);
    detailsDateBackColor = colour("E6", 0xFFFFFF);
    detailsDateTextColor = colour("E7", 0x808080);
    detailsTimeColor = colour("E8", 0x808080);
    detailsSubjectColor = colour("F1", 0x808080);
    detailsTypeColor = colour("F2", 0x808080);
    detailsNotesColor = colour("F3", 0x808080);
    titleBackOn = u8("C5", 1);
    weekdayBackOn = u8("C8", 1);
    cellBackOn = u8("D2", 1);
    otherCellBackOn = u8("D4", 1);
    detailsDateBackOn = u8("E5", 0);
    saveHiddenItems = u8("H", 0);
    pageTitle = profile.GetString(web, QStringLiteral("T"));
    insertTitle = u8("TU", 1);
    fontName = profile.GetString(web, QStringLiteral("FN"), QStringLiteral("Arial"));
    // One value packs bold in its low byte and italic in the next: 0x0101 sets both.
    const int style = profile.GetInt(web, QStringLiteral("FS"), 0);
    fontBold = std::uint8_t(style & 0xFF);
    fontItalic = std::uint8_t((style >> 8) & 0xFF);
    useFixedFontSize = u8("UFF", 0);
    fixedFontSize = u8("FFS", 12);
    const int align = profile.GetInt(web, QStringLiteral("AD"), 2);
    // 0 and 1 are kept; any other value becomes 2.
    dateAlignment = std::uint8_t(align < 0 || align > 1 ? 2 : align);
    useFixedWidth = u8("F5", 0);
    // The default 0 is raised to kMinPageWidth whenever that is above 0.
    pageWidth =
        std::uint32_t(std::clamp(profile.GetInt(web, QStringLiteral("F6"), 0), kMinPageWidth, kMaxPageWidth));
    headHtml = profile.GetString(web, QStringLiteral("F4"));
    headerHtml = profile.GetString(web, QStringLiteral("HR"));
    footerHtml = profile.GetString(web, QStringLiteral("FR"));
}

// The fields go in the same order FromBlob reads them, and fields added later go after footerHtml.
// Any failure, allocation included, returns an empty array, which SaveToDataFile turns into
// S_FALSE.
QByteArray CWebPublishOptions::ToBlob() const
{
    QByteArray blob;
    try {
        CArchiveWriter w(blob);
        // FromBlob checks both tags and that the second and fifth words match; it reads the third
        // word without checking it.
        w.WriteU32(kTag);
        w.WriteU32(0);
        w.WriteU32(12);
        w.WriteU32(kTag);
        w.WriteU32(0);
        w.WriteU32(kVersion);
        for (std::uint8_t v :
             {pastMonths, futureMonths, saveCalendar, showStartTime, saveLegend, saveDetails, saveNotes,
              detailsOnSeparatePage, colorScheme, useItemTypeColors, useBackgroundPicture})
            w.WriteU8(v);
        w.WriteString(backgroundPicture);
        for (Colour c : {bodyBackColor, bodyTextColor, titleBackColor, titleTextColor, borderColor,
                         weekdayBackColor, weekdayTextColor, dateNumberColor, cellBackColor,
                         otherCellBackColor, eventTextColor, detailsDateBackColor, detailsDateTextColor,
                         detailsTimeColor, detailsSubjectColor, detailsTypeColor, detailsNotesColor})
            w.WriteU32(c);
        for (std::uint8_t v : {titleBackOn, weekdayBackOn, cellBackOn, otherCellBackOn, detailsDateBackOn})
            w.WriteU8(v);
        w.WriteString(filterName);
        w.WriteU8(saveHiddenItems);
        w.WriteString(pageTitle);
        w.WriteU8(insertTitle);
        w.WriteString(fontName);
        for (std::uint8_t v : {fontBold, fontItalic, fontStyle3, useFixedFontSize, fixedFontSize,
                               dateAlignment, useFixedWidth})
            w.WriteU8(v);
        w.WriteU32(pageWidth);
        w.WriteString(headHtml);
        w.WriteString(headerHtml);
        w.WriteString(footerHtml);
        // These fields are read back only from blobs whose version is high enough for them, and in
        // this order.
        w.WriteU8(showWeekends);
        w.WriteU8(saveDueTasks);
        w.WriteU8(saveCompletedTasks);
        w.WriteU32(weekendCellBackOn);
        w.WriteU32(weekendCellBackColor);
        w.WriteU8(showEndTime);
        w.WriteU8(showWeekdays);
        w.WriteZeros(kZeroBlock);
        // A failed finish gives an empty array, not a partial blob.
        if (!w.FinishFixedObjectBlob(12))
            return QByteArray();
    } catch (const std::bad_alloc &) {
        return QByteArray();
    }
    return blob;
}

// Fields are read straight into the members. After a short read, the fields before it keep the new
// values and, because of the short-circuit, the rest keep their old ones.
HRESULT CWebPublishOptions::FromBlob(const QByteArray &blob)
{
    CArchiveReader r(blob);
    std::uint32_t tag = 0, length = 0, header = 0, tag2 = 0, length2 = 0, version = 0;
    // A short blob, a wrong tag or mismatched lengths returns before any member changes.
    if (!r.ReadU32(tag) || tag != kTag || !r.ReadU32(length) || !r.ReadU32(header) || !r.ReadU32(tag2) ||
        tag2 != kTag || !r.ReadU32(length2) || length2 != length || !r.ReadU32(version))
        return QV_E_INTERNAL;
    auto u8 = [&](std::uint8_t &v) { return r.ReadU8(v); };
    auto u32 = [&](std::uint32_t &v) { return r.ReadU32(v); };
    bool ok = true;
    for (std::uint8_t *v :
         {&pastMonths, &futureMonths, &saveCalendar, &showStartTime, &saveLegend, &saveDetails, &saveNotes,
          &detailsOnSeparatePage, &colorScheme, &useItemTypeColors, &useBackgroundPicture})
        ok = ok && u8(*v);
    ok = ok && r.ReadString(backgroundPicture);
    for (Colour *c : {&bodyBackColor, &bodyTextColor, &titleBackColor, &titleTextColor, &borderColor,
                      &weekdayBackColor, &weekdayTextColor, &dateNumberColor, &cellBackColor,
                      &otherCellBackColor, &eventTextColor, &detailsDateBackColor, &detailsDateTextColor,
                      &detailsTimeColor, &detailsSubjectColor, &detailsTypeColor, &detailsNotesColor})
        ok = ok && u32(*c);
    for (std::uint8_t *v : {&titleBackOn, &weekdayBackOn, &cellBackOn, &otherCellBackOn, &detailsDateBackOn})
        ok = ok && u8(*v);
    ok = ok && r.ReadString(filterName) && u8(saveHiddenItems) && r.ReadString(pageTitle) &&
         u8(insertTitle) && r.ReadString(fontName);
    for (std::uint8_t *v : {&fontBold, &fontItalic, &fontStyle3, &useFixedFontSize, &fixedFontSize,
                            &dateAlignment, &useFixedWidth})
        ok = ok && u8(*v);
    ok = ok && u32(pageWidth) && r.ReadString(headHtml) && r.ReadString(headerHtml) &&
         r.ReadString(footerHtml);
    // An older version leaves the fields it lacks at their current values and still counts as
    // success.
    if (ok && version >= kVersionWeekends)
        ok = u8(showWeekends);
    if (ok && version >= kVersionTasks)
        ok =
            u8(saveDueTasks) && u8(saveCompletedTasks) && u32(weekendCellBackOn) && u32(weekendCellBackColor);
    if (ok && version >= kVersionEndTime)
        ok = u8(showEndTime);
    if (ok && version >= kVersionWeekdays)
        ok = u8(showWeekdays);
    // The clamps run even after a failed read, so these members stay in range whatever was stored.
    detailsOnSeparatePage = Limit(detailsOnSeparatePage, 1);
    colorScheme = Limit(colorScheme, 7);
    dateAlignment = Limit(dateAlignment, 2);
    return ok ? S_OK : QV_E_INTERNAL;
}

// Both a QV_E_ITEM_LOAD answer and an empty blob keep the current values and return S_OK; any
// other read error is passed on.
HRESULT CWebPublishOptions::LoadFromDataFile(IFixedObjectStore &file)
{
    QByteArray blob;
    try {
        const HRESULT hr = file.ReadFixedObject(kFixedWebPublishOptions, blob);
        // A file opened read-only that nobody published from has no options stored: it
        // publishes with the defaults, as a writable one does.
        if (hr == QV_E_ITEM_LOAD)
            return S_OK;
        if (hr != S_OK)
            return hr;
        if (blob.isEmpty())
            return S_OK;
        return FromBlob(blob);
    } catch (const std::bad_alloc &) {
        // Running out of memory while reading or parsing returns this fixed code instead of
        // throwing.
        return HRESULT(0x8007000E);
    }
}

HRESULT CWebPublishOptions::SaveToDataFile(IFixedObjectStore &file) const
{
    const QByteArray blob = ToBlob();
    // Nothing is written when ToBlob failed. The dialog's accept reports S_FALSE as an error,
    // since it checks for S_OK.
    if (blob.isEmpty())
        return S_FALSE;
    return file.WriteFixedObject(kFixedWebPublishOptions, blob);
}
