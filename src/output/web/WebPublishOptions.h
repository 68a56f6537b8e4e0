// CWebPublishOptions: every choice that shapes the published HTML calendar, kept in the data file
// as fixed object 4 so that each calendar publishes with its own look.
#pragma once

#include "core/system/ResultCode.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class CProfile;
class IFixedObjectStore;

class CWebPublishOptions
{
  public:
    using Colour = std::uint32_t; // 0x00BBGGRR

    static constexpr std::uint32_t kTag = 0xFF574542;
    static constexpr std::uint32_t kVersion = 0x00030700;
    static constexpr std::uint32_t kVersionWeekends = 0x00030000;
    static constexpr std::uint32_t kVersionTasks = 0x00030100;
    static constexpr std::uint32_t kVersionEndTime = 0x00030600;
    static constexpr std::uint32_t kVersionWeekdays = 0x00030700;
    // The widths a fixed page is published at, in pixels: the page offers no narrower one, so
    // that what it takes is what the pages get.
    static constexpr int kMinPageWidth = 420;
    static constexpr int kMaxPageWidth = 10000;

    CWebPublishOptions() = default;
    virtual ~CWebPublishOptions() = default;
    bool operator==(const CWebPublishOptions &) const = default;

    // The "Web" section of the user's settings, for converting files older than object 4.
    void LoadFromProfile(const CProfile &profile);
    // Fixed object 4; no data leaves the record as it is and gives 0.
    HRESULT LoadFromDataFile(IFixedObjectStore &file);
    HRESULT SaveToDataFile(IFixedObjectStore &file) const;

    // The object's bytes, plain header included; empty when it cannot be built.
    QByteArray ToBlob() const;
    // Reads a blob; 0x8004050D for a bad tag, unequal lengths or a short object.
    HRESULT FromBlob(const QByteArray &blob);

    std::uint8_t pastMonths = 0;
    std::uint8_t futureMonths = 0;
    std::uint8_t saveCalendar = 1;
    std::uint8_t showStartTime = 1;
    std::uint8_t showEndTime = 0;
    std::uint8_t showWeekdays = 1;
    std::uint8_t showWeekends = 1;
    std::uint8_t saveLegend = 0;
    std::uint8_t saveDueTasks = 1;
    std::uint8_t saveCompletedTasks = 1;
    std::uint8_t saveDetails = 1;
    std::uint8_t saveNotes = 0;
    std::uint8_t detailsOnSeparatePage = 0;
    std::uint8_t colorScheme = 7;
    std::uint8_t useItemTypeColors = 1;
    std::uint8_t useBackgroundPicture = 0;
    QString backgroundPicture;
    Colour bodyBackColor = 0xFFFFFF;
    Colour bodyTextColor = 0xA7A7A7;
    Colour titleBackColor = 0x000000;
    Colour titleTextColor = 0xA7A7A7;
    Colour borderColor = 0xCCCCCC;
    Colour weekdayBackColor = 0x000000;
    Colour weekdayTextColor = 0xA7A7A7;
    Colour dateNumberColor = 0xA7A7A7;
    Colour cellBackColor = 0x000000;
    Colour otherCellBackColor = 0xFFF4EC;
    Colour weekendCellBackColor = 0x000000;
    Colour eventTextColor = 0xB68F74;
    Colour detailsDateBackColor = 0x000000;
    Colour detailsDateTextColor = 0xA7A7A7;
    Colour detailsTimeColor = 0xB68F74;
    Colour detailsSubjectColor = 0xB68F74;
    Colour detailsTypeColor = 0xB68F74;
    Colour detailsNotesColor = 0xB68F74;
    std::uint8_t titleBackOn = 0;
    std::uint8_t weekdayBackOn = 0;
    std::uint8_t cellBackOn = 0;
    std::uint8_t otherCellBackOn = 1;
    std::uint32_t weekendCellBackOn = 0;
    std::uint8_t detailsDateBackOn = 0;
    QString filterName;
    std::uint8_t saveHiddenItems = 0;
    QString pageTitle;
    std::uint8_t insertTitle = 0;
    QString fontName = QStringLiteral("Arial");
    std::uint8_t fontBold = 0;
    std::uint8_t fontItalic = 0;
    std::uint8_t fontStyle3 = 0;
    std::uint8_t useFixedFontSize = 0;
    std::uint8_t fixedFontSize = 12;
    std::uint8_t dateAlignment = 2;
    std::uint8_t useFixedWidth = 0;
    std::uint32_t pageWidth = 0;
    QString headHtml;
    QString headerHtml;
    QString footerHtml;
};
