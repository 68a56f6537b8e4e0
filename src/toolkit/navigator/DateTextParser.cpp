// Reading typed dates whole, and the steps of the arrow keys.
#include "toolkit/navigator/DateTextParser.h"

#include <QSet>
#include <algorithm>

namespace {

// Strips every point and the outer blanks and lowers the case, so "Sept." and "sept" compare as
// equal.
QString Plain(QString name)
{
    name.remove(QLatin1Char('.'));
    return name.trimmed().toLower();
}

// Whether `word` names one of `names`: the name itself, its short form, or at least its first
// three letters.
bool Names(const QString &word, const QString &full, const QString &shortForm)
{
    // The word comes from a run of letters already lowered by Read. Only the full name may match
    // by prefix, and only from three letters on: "mar" names a month whose name starts "mar",
    // while "ma" names none.
    const QString f = Plain(full), s = Plain(shortForm);
    if (word.isEmpty())
        return false;
    if (word == f || word == s)
        return true;
    return word.size() >= 3 && !f.isEmpty() && f.startsWith(word);
}

// Reads the run's digits as a decimal number, so "0309" gives 309. Read refuses runs of more than
// four digits before this is called on them, so the value stays small.
int NumberOf(const QString &text, const CDateTextParser::Run &run)
{
    int value = 0;
    for (qsizetype i = run.start; i < run.start + run.length; ++i)
        value = value * 10 + text.at(i).digitValue();
    return value;
}

bool IsOrdinalSuffix(const QString &word)
{
    return word == QLatin1String("st") || word == QLatin1String("nd") || word == QLatin1String("rd") ||
           word == QLatin1String("th");
}

} // namespace

// Keeps only the first day number, month and year of the picture. Four d's ("dddd") are the
// weekday, not the day. For "d MMM yyyy" the order is Day, Month, Year.
CDateTextParser::CDateTextParser(const QString &picture, const LocaleDateData &data)
    : m_picture(picture), m_data(data)
{
    // The order of the first day number, month and year of the picture, quoted text skipped.
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        // A quote opens or closes quoted text; the quote itself is skipped.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < picture.size() && picture.at(j) == c)
            ++j;
        if (!quoted) {
            Part part = Part::None;
            if (c == QLatin1Char('d') && j - i <= 2)
                part = Part::Day;
            else if (c == QLatin1Char('M'))
                part = Part::Month;
            else if (c == QLatin1Char('y'))
                part = Part::Year;
            if (part != Part::None && !m_order.contains(part))
                m_order.append(part);
        }
        i = j;
    }
    // A picture without all three parts reads the rest in the locale's order.
    QList<Part> fallback;
    // A picture "MMM yyyy" with dateOrder 1 gives Month, Year, and then Day is appended from this
    // order.
    if (data.dateOrder == 1)
        fallback = {Part::Day, Part::Month, Part::Year};
    else if (data.dateOrder == 2)
        fallback = {Part::Year, Part::Month, Part::Day};
    else
        fallback = {Part::Month, Part::Day, Part::Year};
    for (Part part : fallback)
        if (!m_order.contains(part))
            m_order.append(part);
}

// Splits the text into maximal runs of letters or of digits; anything else only separates them.
// "Mon 3/9/27" gives "Mon", "3", "9" and "27". Each run starts as Part::None.
QList<CDateTextParser::Run> CDateTextParser::Runs(const QString &text)
{
    QList<Run> runs;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        const bool letter = c.isLetter();
        if (!letter && !c.isDigit()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && (letter ? text.at(j).isLetter() : text.at(j).isDigit()))
            ++j;
        runs.append(Run{i, j - i, letter, Part::None});
        i = j;
    }
    return runs;
}

// Returns the run holding pos, counting the position just past its end. Between two runs it
// returns the next run, and past all runs the last one. For runs (0,3) and (4,1): pos 3 gives 0,
// pos 4 gives 1, and pos 10 gives 1.
int CDateTextParser::RunAt(const QList<Run> &runs, qsizetype pos)
{
    if (runs.isEmpty())
        return -1;
    for (int i = 0; i < runs.size(); ++i) {
        if (pos >= runs[i].start && pos <= runs[i].start + runs[i].length)
            return i;
        if (runs[i].start > pos)
            return i;
    }
    return int(runs.size()) - 1;
}

// Returns 0 when no month fits and -1 when the word fits more than one month. The set counts a
// month once, even when both its format and standalone names match.
int CDateTextParser::MonthNamed(const QString &word) const
{
    QSet<int> found;
    for (int m = 0; m < 12; ++m) {
        if (Names(word, m_data.monthNames[m], m_data.shortMonthNames[m]) ||
            Names(word, m_data.standaloneMonthNames[m], m_data.shortStandaloneMonthNames[m]))
            found.insert(m + 1);
    }
    if (found.isEmpty())
        return 0;
    return found.size() == 1 ? *found.begin() : -1;
}

int CDateTextParser::WeekdayNamed(const QString &word) const
{
    QSet<int> found;
    for (int d = 0; d < 7; ++d) {
        if (Names(word, m_data.dayNames[d], m_data.shortDayNames[d]))
            found.insert(d + 1);
    }
    if (found.isEmpty())
        return 0;
    return found.size() == 1 ? *found.begin() : -1;
}

// Fails by returning the reading without a date. Parts are marked only on success, so the runs of
// text that is no date all stay None.
CDateTextParser::Reading CDateTextParser::Read(const QString &text) const
{
    Reading reading;
    reading.runs = Runs(text);
    QList<Run> &runs = reading.runs;
    int month = 0, weekday = 0;
    int monthRun = -1, weekdayRun = -1;
    QList<int> numbers;
    for (int i = 0; i < runs.size(); ++i) {
        const Run &run = runs[i];
        if (!run.letters) {
            // A number of five or more digits makes the whole text no date.
            if (run.length > 4)
                return reading;
            numbers.append(i);
            continue;
        }
        const QString word = text.mid(run.start, run.length).toLower();
        // "9th", "1st": the ending of a day number.
        if (i > 0 && !runs[i - 1].letters && runs[i - 1].start + runs[i - 1].length == run.start &&
            IsOrdinalSuffix(word))
            continue;
        const int m = MonthNamed(word);
        // An ambiguous word (-1) or a second month word falls on to the weekday test. A word that
        // fits neither is refused.
        if (m > 0 && monthRun < 0) {
            month = m;
            monthRun = i;
            continue;
        }
        const int w = WeekdayNamed(word);
        if (w > 0 && weekdayRun < 0) {
            weekday = w;
            weekdayRun = i;
            continue;
        }
        return reading; // a word that names no month or weekday, or a second one
    }

    int dayRun = -1, yearRun = -1;
    if (monthRun >= 0) {
        // With a month word there must be exactly two numbers: the day and the year.
        if (numbers.size() != 2)
            return reading;
        // A run of three or more digits, or a number above 31, can only be the year. In "9 March
        // 2027", 2027 is the year and 9 the day. In "March 9 27" neither number is year-like, so
        // the picture's order decides.
        const auto yearLike = [&](int r) { return runs[r].length >= 3 || NumberOf(text, runs[r]) > 31; };
        const int a = numbers[0], b = numbers[1];
        if (yearLike(a) && !yearLike(b)) {
            yearRun = a;
            dayRun = b;
        } else if (yearLike(b) && !yearLike(a)) {
            yearRun = b;
            dayRun = a;
        } else if (m_order.indexOf(Part::Day) < m_order.indexOf(Part::Year)) {
            dayRun = a;
            yearRun = b;
        } else {
            yearRun = a;
            dayRun = b;
        }
    } else {
        if (numbers.size() != 3)
            return reading;
        // Without a month word, three numbers are read in the picture's order. With "M/d/yyyy",
        // "3/9/27" reads month 3, day 9, year 27.
        QList<Part> order = m_order;
        // A year written first (2027-03-09) reads year, month, day whatever the picture.
        if (runs[numbers[0]].length >= 3 && order.first() != Part::Year)
            order = {Part::Year, Part::Month, Part::Day};
        for (int k = 0; k < 3; ++k) {
            if (order[k] == Part::Day)
                dayRun = numbers[k];
            else if (order[k] == Part::Month)
                monthRun = numbers[k];
            else
                yearRun = numbers[k];
        }
        month = NumberOf(text, runs[monthRun]);
    }

    const int day = NumberOf(text, runs[dayRun]);
    int year = NumberOf(text, runs[yearRun]);
    // Two digits name a year from 1930 to 2029.
    if (runs[yearRun].length <= 2)
        year += year < 30 ? 2000 : 1900;
    // A day such as "009", or a numeric month of more than two digits, is refused.
    if (runs[dayRun].length > 2 || (monthRun >= 0 && !runs[monthRun].letters && runs[monthRun].length > 2))
        return reading;
    // The day is checked against the month in that year, so "2/29/2027" is no date.
    if (month < 1 || month > 12 || year < 1 || day < 1 || day > CDateTime::DaysInMonth(year, month))
        return reading;
    const CDateTime date(year, month, day);
    if (!date.IsValid() || date < DateRange::Min() || date.DatePart() > DateRange::Max())
        return reading;
    // A named weekday that the date does not fall on makes the text no date.
    if (weekday > 0 && date.GetDayOfWeek() != weekday)
        return reading;

    reading.date = date;
    runs[dayRun].part = Part::Day;
    runs[monthRun].part = Part::Month;
    runs[yearRun].part = Part::Year;
    if (weekdayRun >= 0)
        runs[weekdayRun].part = Part::Weekday;
    return reading;
}

std::optional<CDateTime> CDateTextParser::Parse(const QString &text) const
{
    return Read(text).date;
}

QList<CDateTextParser::Run> CDateTextParser::ReadRuns(const QString &text) const
{
    return Read(text).runs;
}

// Returns no step when the text is no date. The part stepped is the one under pos. An ordinal
// ending steps the run before it; a weekday, a separator or no run steps the day.
std::optional<CDateTextParser::Step> CDateTextParser::StepAt(const QString &text, qsizetype pos,
                                                             int delta) const
{
    const Reading reading = Read(text);
    if (!reading.date)
        return std::nullopt;
    Part part = Part::Day;
    const int index = RunAt(reading.runs, pos);
    if (index >= 0) {
        part = reading.runs[index].part;
        // An ordinal ending steps its day.
        if (part == Part::None && index > 0)
            part = reading.runs[index - 1].part;
        if (part == Part::Weekday || part == Part::None)
            part = Part::Day;
    }
    int year = reading.date->GetYear(), month = reading.date->GetMonth(), day = reading.date->GetDay();
    // Steps clamp instead of wrapping: day 31 plus one stays 31, and month 12 plus one stays 12.
    switch (part) {
    case Part::Day:
        day = std::clamp(day + delta, 1, CDateTime::DaysInMonth(year, month));
        break;
    case Part::Month:
        month = std::clamp(month + delta, 1, 12);
        break;
    // Covers the year and any other part.
    default:
        year = std::clamp(year + delta, DateRange::Min().GetYear(), DateRange::Max().GetYear());
        break;
    }
    // Keeps the day inside the new month. 31 January stepped one month gives 28 February 2027, and
    // 29 February 2028 stepped one year gives 28 February 2029.
    day = std::min(day, CDateTime::DaysInMonth(year, month));
    return Step{CDateTime(year, month, day), part};
}

// Drops the weekday, widens y or yy to yyyy and copies quoted text as it stands. "ddd M/d/yy"
// gives "M/d/yyyy", and "dddd, MMMM d, yyyy" gives "MMMM d, yyyy".
QString CDateTextParser::TypingPicture(const QString &picture)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < picture.size() && picture.at(j) == c)
            ++j;
        const qsizetype count = j - i;
        if (c == QLatin1Char('d') && count >= 3) {
            // The weekday goes with the comma or point and the blanks after it.
            if (j < picture.size() &&
                (picture.at(j) == QLatin1Char(',') || picture.at(j) == QLatin1Char('.')))
                ++j;
            while (j < picture.size() && picture.at(j).isSpace())
                ++j;
        } else if (c == QLatin1Char('y') && count < 3) {
            out += QStringLiteral("yyyy");
        } else {
            out += picture.mid(i, count);
        }
        i = j;
    }
    out = out.trimmed();
    // A weekday at the end leaves a trailing comma: "d MMM, dddd" ends as "d MMM".
    while (out.endsWith(QLatin1Char(',')))
        out = out.chopped(1).trimmed();
    return out;
}
