// CPrintStyleOptions: every setting of one print style as the print style options dialog edits
// it, without widgets: the options read from the style's settings section with their defaults
// and clamps, the rules between dependent choices, and OK, which checks every field before it
// writes any, and stores the header and footer texts only into a print-style set that loaded.
#pragma once

#include "core/lists/LogFont.h"
#include "core/lists/PrintStyleSet.h"

#include <QString>

class IFixedObjectStore;

class CPrintStyleOptions
{
  public:
    enum class Field
    {
        None,
        TimeScale,
        PrintFrom,
        PrintTo,
        DaysCombo,
        MonthCombo,
        DaysShownCombo,
        ModeCombo,
    };
    // A time of the Print from and Print to combos: hour and minute, or invalid.
    struct Time
    {
        int hour = -1;
        int minute = -1;
        bool IsValid() const { return hour >= 0 && hour < 24 && minute >= 0 && minute < 60; }
        int Packed() const { return (hour << 16) | minute; }
        static Time FromPacked(int value) { return Time{value >> 16, value & 0xFFFF}; }
    };

    explicit CPrintStyleOptions(int styleId);

    int StyleId() const { return m_styleId; }
    bool IsDayOrMultiDay() const { return m_styleId == 257 || m_styleId == 258; }
    bool IsCalendarStyle() const { return m_styleId >= 257 && m_styleId <= 260; }
    QString Caption() const;

    // Reads the options, fonts and the style's header and footer texts (from the data file's
    // print-style set: stored bytes that are not print styles give the texts a fresh start, and
    // a set that cannot be read at all leaves them empty; neither is saved over the file's own).
    // `filePath` names the file in what OK says.
    void Load(IFixedObjectStore *file, bool readOnly, const QString &filePath = QString());
    bool TextsLoaded() const { return m_set.IsLoaded(); }
    bool TextsReadOnly() const { return m_readOnly; }

    // Dependent choices.
    bool EndTimeEnabled() const { return printStartTime; }
    bool BackgroundEnabled() const { return printInColour; }
    bool NotesEnabled() const { return !IsCalendarStyle() || multiLineMode; }
    // Applies the rules: a choice that is disabled is also cleared.
    void ApplyRules();

    // Checks every field; names the first one to correct with its warning.
    Field Validate(QString &warning) const;
    // OK: validates, then writes every setting and the texts. False with the field and the
    // warning (nothing written), or with `warning` alone when the texts could not be stored.
    bool Save(IFixedObjectStore *file, Field &field, QString &warning);

    // ---- The choices ----
    int timeScale = 4;          // "TimeScale": 0..5
    Time printFrom{8, 0};       // "TS"
    Time printTo{17, 0};        // "TE"
    int daysIndex = 3;          // Multi-day "Print as": 0..12 for 2..14 days, 13 "Work week"; -1 none
    int monthIndex = 5;         // Month "Print as": 0 full month, 1..10 weeks per page; -1 none
    int daysShownIndex = 0;     // Month "Print": 0 all days, 1 weekdays only, 2 weekends only; -1 none
    bool twoPages = false;      // "P2"
    bool weekNumbers = true;    // "SWN"
    bool miniCalendars = true;  // "PC"
    bool taskPad = false;       // "PTP"
    bool multiLineMode = false; // "OS" 0; -1 mode: modeIndex
    int modeIndex = 0;          // 0 single-line, 1 multi-line; -1 none
    bool background = true;     // "B"
    bool printStartTime = true; // "PT"
    bool printEndTime = false;  // "PE"
    bool itemTypes = false;     // "IT"
    bool categories = false;    // "CG"
    bool notes = false;         // "SN"
    bool images = true;         // "PI"
    bool printInColour = true;  // "C"
    LogFont headerFont;         // "FontH"
    LogFont headingFont;        // "FontB"
    LogFont textFont;           // "Font"
    LogFont footerFont;         // "FontF"
    CPrintStyle texts;

    static constexpr int kWorkWeekIndex = 13;

  private:
    int m_styleId;
    bool m_readOnly = false;
    QString m_filePath;
    CPrintStyleSet m_set;
};
