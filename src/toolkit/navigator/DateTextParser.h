// CDateTextParser: a date as a person types it into a date field, read whole: the day, the month
// (a number or its name) and the year in the order of the field's picture, a weekday name that
// must agree with the date, any separators. What cannot be read as one whole date in the
// calendar's range reads as none, so a field never takes part of what was typed and keeps the
// rest of its old date. Also the steps of the Up and Down keys on the part under the cursor.
#pragma once

#include "core/dates/DateFormats.h"
#include "core/dates/DateTime.h"

#include <QList>
#include <QString>
#include <optional>

class CDateTextParser
{
  public:
    enum class Part
    {
        None,
        Day,
        Month,
        Year,
        Weekday,
    };

    // A run of letters or of digits in a text, and what it stands for once read.
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        bool letters = false;
        Part part = Part::None;
    };

    // `picture` is the field's date picture (d dd ddd dddd, M MM MMM MMMM, y yy yyyy, text in
    // single quotes); its order of day, month and year is the order numbers are read in.
    explicit CDateTextParser(const QString &picture, const LocaleDateData &data = GetLocaleDateData());

    // The date the whole text gives (at 00:00), or none.
    std::optional<CDateTime> Parse(const QString &text) const;
    // The text's runs with the part each stands for; the parts are set only when the text reads
    // as a date.
    QList<Run> ReadRuns(const QString &text) const;

    // Up and Down: the date the text gives with the part at `pos` (the weekday counting as the
    // day) moved by `delta`, kept inside its month, year and the calendar's range; none when the
    // text is no date.
    struct Step
    {
        CDateTime date;
        Part part = Part::None;
    };
    std::optional<Step> StepAt(const QString &text, qsizetype pos, int delta) const;

    // The picture a date is typed in: without its weekday, which would disagree with a day typed
    // over, and with the whole year, so that the text read back is the date it showed.
    static QString TypingPicture(const QString &picture);
    // The runs of letters and digits of a text, in order.
    static QList<Run> Runs(const QString &text);
    // The run that holds `pos` or ends at it; else the next one; else the last; -1 without runs.
    static int RunAt(const QList<Run> &runs, qsizetype pos);

  private:
    struct Reading
    {
        std::optional<CDateTime> date;
        QList<Run> runs;
    };
    Reading Read(const QString &text) const;
    int MonthNamed(const QString &word) const;   // 1..12, 0 none, -1 more than one
    int WeekdayNamed(const QString &word) const; // 1 Sunday..7 Saturday, 0 none, -1 more than one

    QString m_picture;
    LocaleDateData m_data;
    // The order of day, month and year in the picture, as Part values.
    QList<Part> m_order;
};
