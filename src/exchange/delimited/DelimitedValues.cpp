// Parsing the dates and times of delimited files.
#include "exchange/delimited/DelimitedValues.h"

#include "core/dates/DateFormats.h"

namespace {

// The code for a text that is no date or time (the program's own code 3).
constexpr HRESULT kNotAValue = 0x80040503;

// Digits from `i` as a number; `count` receives how many there were.
int ReadDigits(const QString &s, qsizetype &i, int &count)
{
    int value = 0;
    count = 0;
    while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9') {
        // Only the first nine digits go into the value, so it cannot overflow an int, while the
        // count keeps growing so callers can reject over-long runs by their digit count.
        if (count < 9)
            value = value * 10 + (s.at(i).unicode() - u'0');
        ++count;
        ++i;
    }
    return value;
}

bool StartsWithText(const QString &s, qsizetype at, const QString &word)
{
    // This compares the whole rest of the text from `at` with the word, ignoring case, so a marker
    // matches only when nothing follows it; an empty word never matches.
    return !word.isEmpty() && s.mid(at).compare(word, Qt::CaseInsensitive) == 0;
}

// The time without the fallback: false when the text is no time.
bool ParsePlainTime(const QString &text, const LocaleDateData &locale, int &seconds)
{
    qsizetype i = 0;
    int digits = 0;
    int parts[3] = {0, 0, 0};
    int partCount = 0;
    // Reads up to three groups of one or two digits, joined by ':', '.' or the locale's separator,
    // and stops after the third group or at the first character that is no separator.
    for (;;) {
        parts[partCount] = ReadDigits(text, i, digits);
        if (digits < 1 || digits > 2)
            return false;
        ++partCount;
        if (partCount == 3 || i >= text.size())
            break;
        const QChar c = text.at(i);
        const bool separator =
            c == u':' || c == u'.' ||
            (!locale.timeSeparator.isEmpty() && text.mid(i).startsWith(locale.timeSeparator));
        if (!separator)
            break;
        i += (c == u':' || c == u'.') ? 1 : locale.timeSeparator.size();
    }
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    int half = 0; // 1 AM, 2 PM
    if (i < text.size()) {
        // The locale's own texts are tried before the fixed ones; for example "9:05 PM" gives
        // parts 9 and 5 with half 2.
        if (StartsWithText(text, i, locale.amText) || StartsWithText(text, i, QStringLiteral("AM")) ||
            StartsWithText(text, i, QStringLiteral("A")))
            half = 1;
        else if (StartsWithText(text, i, locale.pmText) || StartsWithText(text, i, QStringLiteral("PM")) ||
                 StartsWithText(text, i, QStringLiteral("P")))
            half = 2;
        else
            return false;
    }
    // A lone number is a time only with AM or PM after it.
    if (partCount == 1 && half == 0)
        return false;
    int hour = parts[0];
    const int minute = parts[1];
    const int second = parts[2];
    if (minute > 59 || second > 59)
        return false;
    if (half) {
        if (hour > 12)
            return false;
        // Twelve o'clock maps to hour 0 before the PM shift, so 12 AM is 0 and 12 PM is 12, while
        // 9:05 PM becomes 21 and gives 75900 seconds.
        if (hour == 12)
            hour = 0;
        if (half == 2)
            hour += 12;
    } else if (hour > 23) {
        return false;
    }
    seconds = hour * 3600 + minute * 60 + second;
    return true;
}

} // namespace

int CDelimitedValues::WindowedYear(int year, int currentYear)
{
    // The window runs from 80 years back to 19 years ahead of the current year.
    const int first = currentYear - 80;
    // This takes the century of the window's first year and adds the two-digit year, moving one
    // century on when that falls before the window; with currentYear 2030 the first year is 1950,
    // so 49 gives 2049 and 50 gives 1950.
    int candidate = first - (first % 100) + year;
    if (candidate < first)
        candidate += 100;
    return candidate;
}

HRESULT CDelimitedValues::ParseDate(const QString &raw, int order, int currentYear, CDateTime &date)
{
    const QString text = raw.trimmed();
    // A blank text gives QV_E_REFUSED rather than kNotAValue, so a missing value is told apart
    // from a malformed one.
    if (text.isEmpty())
        return QV_E_REFUSED;
    int groups[3] = {0, 0, 0};
    int groupDigits[3] = {0, 0, 0};
    qsizetype i = 0;
    for (int g = 0; g < 3; ++g) {
        groups[g] = ReadDigits(text, i, groupDigits[g]);
        if (groupDigits[g] < 1 || groupDigits[g] > 4)
            return kNotAValue;
        if (g < 2) {
            if (i >= text.size())
                return kNotAValue;
            const QChar c = text.at(i);
            if (c != u'.' && c != u'/' && c != u'-')
                return kNotAValue;
            ++i;
        }
    }
    if (i != text.size())
        return kNotAValue;
    int year = 0, month = 0, day = 0;
    switch (order) {
    case DayMonthYear:
        day = groups[0], month = groups[1], year = groups[2];
        break;
    case YearMonthDay:
        year = groups[0], month = groups[1], day = groups[2];
        break;
    // Month-day-year is also the order used for any unrecognised order value.
    default:
        month = groups[0], day = groups[1], year = groups[2];
        break;
    }
    // Only years below 100 are windowed; any year from 100 up to 1752 is raised to 1753.
    if (year < 100)
        year = WindowedYear(year, currentYear);
    else if (year < 1753)
        year = 1753;
    // The day is checked against the month of the resolved year, so February 29 passes only in
    // leap years.
    if (month < 1 || month > 12 || day < 1 || day > CDateTime::DaysInMonth(year, month))
        return kNotAValue;
    CDateTime result(year, month, day);
    if (!result.IsValid() || result < DateRange::Min() || result > DateRange::Max())
        return kNotAValue;
    date = result;
    return S_OK;
}

HRESULT CDelimitedValues::ParseTime(const QString &raw, const LocaleDateData &locale, int &secondsOfDay)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return QV_E_REFUSED;
    if (ParsePlainTime(text, locale, secondsOfDay))
        return S_OK;
    // The fallback reads a colon-less clock time by putting a colon before the last two
    // characters, so "930" is tried as "9:30" and "1745" as "17:45".
    if (!text.contains(u':') && (text.size() == 3 || text.size() == 4)) {
        QString withColon = text;
        withColon.insert(text.size() - 2, u':');
        if (ParsePlainTime(withColon, locale, secondsOfDay))
            return S_OK;
    }
    return kNotAValue;
}
