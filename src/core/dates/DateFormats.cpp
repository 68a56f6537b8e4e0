// Locale formats, the strftime-like and picture formatters, and the date texts built on them.
#include "core/dates/DateFormats.h"

#include "core/dates/DateTime.h"

#include <QLocale>
#include <optional>

namespace {
// Process-wide state, filled together by BuildLocaleFormats(data); EnsureBuilt tests only
// g_formats and relies on both being set in the same call. Both stay empty until the first build.
std::optional<LocaleDateData> g_data;
std::optional<LocaleFormats> g_formats;

// Index 0 is Sunday, as LocaleDateData::dayNames and the "%w" code expect; the default constructor
// copies these names and cuts the short forms to three letters.
const char *const kEnglishDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
const char *const kEnglishMonths[12] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

// The width is a minimum, not a cut: 7 gives "07" and 123 stays "123".
QString TwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
// Number(5, false) gives "5" and Number(5, true) gives "05".
QString Number(int v, bool leadingZero)
{
    return leadingZero ? TwoDigits(v) : QString::number(v);
}

// Text to be taken literally by the strftime-like formatter.
QString EscapePercent(const QString &s)
{
    // A "%" in a separator becomes "%%" so that FormatDateTime's "%%" case writes one "%" back.
    QString r = s;
    r.replace(QLatin1Char('%'), QLatin1String("%%"));
    return r;
}

// Text to be taken literally inside a quoted picture section.
QString EscapeQuote(const QString &s)
{
    // A quote becomes two quotes, which TokenizePicture reads back as one literal quote.
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return r;
}

// One token of a picture: a run of one letter, or literal text.
struct PictureToken
{
    // A null letter marks a literal token whose characters are in `text`; a letter token keeps
    // only its run length in `count`.
    QChar letter; // null for literal text
    int count = 0;
    QString text;
};

// Splits a picture into runs of one pattern letter (only letters in `letters`) and literal text.
// addLiteral joins neighbouring literals, so at most one literal token lies between two letter
// tokens. With letters "dMy", "d/M/yyyy" gives d(1), "/", M(1), "/", y(4).
QList<PictureToken> TokenizePicture(const QString &picture, const QString &letters)
{
    QList<PictureToken> out;
    auto addLiteral = [&out](const QString &s) {
        if (s.isEmpty())
            return;
        // Joining keeps a quoted section and the plain text next to it as one token, which
        // ReadDatePicture needs to find a separator at index first+1.
        if (!out.isEmpty() && out.back().letter.isNull())
            out.back().text += s;
        else
            out.append(PictureToken{QChar(), 0, s});
    };
    const qsizetype n = picture.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = picture.at(i);
        // A single quote opens a quoted section whose characters are all literal, pattern letters
        // included.
        if (c == QLatin1Char('\'')) {
            // Quoted text; a doubled quote is one quote, inside or outside quotes.
            if (i + 1 < n && picture.at(i + 1) == QLatin1Char('\'')) {
                addLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString lit;
            ++i;
            // A section with no closing quote runs to the end of the picture and is still taken as
            // literal text.
            while (i < n) {
                if (picture.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && picture.at(i + 1) == QLatin1Char('\'')) {
                        lit += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lit += picture.at(i++);
            }
            addLiteral(lit);
            continue;
        }
        // A run of one letter is one token: "dddd" is d with count 4, while "dM" is two tokens.
        if (letters.contains(c)) {
            qsizetype j = i;
            while (j < n && picture.at(j) == c)
                ++j;
            out.append(PictureToken{c, int(j - i), QString()});
            i = j;
            continue;
        }
        // Any character not in `letters` is literal, so each caller decides which letters have
        // meaning.
        addLiteral(QString(c));
        ++i;
    }
    return out;
}

// The short date and time conventions read from a locale's pictures.
struct DatePictureFacts
{
    // This coding matches LocaleDateData::dateOrder and longDateOrder.
    int order = 0; // 0 M-D-Y, 1 D-M-Y, 2 Y-M-D
    QString separator;
    bool century = true;
    bool dayLeadingZero = false;
    bool monthLeadingZero = false;
};

// posDay, posMonth and posYear are ranks (0, 1, 2) in the order the three parts are first seen,
// not token indexes. firstNumeric and secondNumeric are token indexes, used only to find the
// separator.
DatePictureFacts ReadDatePicture(const QString &picture)
{
    DatePictureFacts f;
    const QList<PictureToken> tokens = TokenizePicture(picture, QStringLiteral("dMy"));
    int posDay = -1, posMonth = -1, posYear = -1, seen = 0;
    int firstNumeric = -1, secondNumeric = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        const PictureToken &t = tokens[i];
        if (t.letter.isNull())
            continue;
        bool numeric = false;
        // "ddd" and "dddd" are weekday names and do not place the day. The `< 0` tests keep the
        // first occurrence of each part.
        if (t.letter == QLatin1Char('d') && t.count <= 2 && posDay < 0) {
            posDay = seen++;
            f.dayLeadingZero = t.count == 2;
            numeric = true;
        } else if (t.letter == QLatin1Char('M') && posMonth < 0) {
            posMonth = seen++;
            f.monthLeadingZero = t.count == 2;
            // A month name (MMM, MMMM) still places the month but is not numeric, so no separator
            // is read next to a name.
            numeric = t.count <= 2;
        } else if (t.letter == QLatin1Char('y') && posYear < 0) {
            posYear = seen++;
            // Only exactly "yy" turns the century off; "y" and "yyyy" keep it.
            f.century = t.count != 2;
            numeric = true;
        }
        if (numeric) {
            if (firstNumeric < 0)
                firstNumeric = i;
            else if (secondNumeric < 0)
                secondNumeric = i;
        }
    }
    // "yyyy-MM-dd" has the year at rank 0, giving 2. "dd.MM.yyyy" has day 0 and month 1, giving 1.
    // Anything else, such as "M/d/yyyy", gives 0.
    if (posYear == 0)
        f.order = 2;
    else if (posDay >= 0 && posMonth >= 0 && posDay < posMonth)
        f.order = 1;
    else
        f.order = 0;
    // For "dd.MM.yyyy" the tokens are dd, ".", MM, so the separator is ".". In "d MMMM yyyy" the
    // second numeric token is yyyy at index 4, so the separator stays empty and the caller falls
    // back.
    if (firstNumeric >= 0 && secondNumeric == firstNumeric + 2 && tokens[firstNumeric + 1].letter.isNull())
        f.separator = tokens[firstNumeric + 1].text;
    return f;
}

// A Qt time format as a picture of h/H/m/s/tt tokens; also the clock facts it shows.
QString TimePictureFromQt(const QString &qtFormat, bool &clock24, bool &hourLeadingZero, QString &separator)
{
    // Qt's "h:mm AP" gives the picture "h':'mm' 'tt", with clock24 false, hourLeadingZero false
    // and separator ":". All three out-parameters are reset before they are set, so a second call
    // fully replaces the first call's values.
    QList<PictureToken> tokens;
    for (const PictureToken &t : TokenizePicture(qtFormat, QStringLiteral("hHmszAapPt"))) {
        const char16_t c = t.letter.unicode();
        // Milliseconds and the zone name have no place in the picture; "AP" is one token in Qt.
        if (c == u'z' || c == u't' || c == u'P' || c == u'p')
            continue;
        // Dropping a token can leave two literals side by side; they are joined so that the
        // separator test after an hour token sees one literal.
        if (t.letter.isNull() && !tokens.isEmpty() && tokens.back().letter.isNull())
            tokens.back().text += t.text;
        else
            tokens.append(t);
    }
    // Blank literals at either end are removed, such as the space left before a dropped "t" zone
    // token.
    while (!tokens.isEmpty() && tokens.front().letter.isNull() && tokens.front().text.trimmed().isEmpty())
        tokens.removeFirst();
    while (!tokens.isEmpty() && tokens.back().letter.isNull() && tokens.back().text.trimmed().isEmpty())
        tokens.removeLast();

    bool hasAmPm = false;
    for (const PictureToken &t : tokens) {
        if (t.letter == QLatin1Char('A') || t.letter == QLatin1Char('a'))
            hasAmPm = true;
    }
    // Only an A or a token counts as an AM/PM marker; without one the clock is 24-hour.
    clock24 = !hasAmPm;
    hourLeadingZero = false;
    separator.clear();
    QString picture;
    for (int i = 0; i < tokens.size(); ++i) {
        const PictureToken &t = tokens[i];
        const char16_t c = t.letter.unicode();
        if (t.letter.isNull()) {
            picture += QLatin1Char('\'') + EscapeQuote(t.text) + QLatin1Char('\'');
        } else if (c == u'h' || c == u'H') {
            hourLeadingZero = t.count >= 2;
            // In Qt, 'h' without an AM/PM marker is a 0-23 hour, so it is written as 'H' here. 'H'
            // always stays 'H'.
            const bool twelve = c == u'h' && hasAmPm;
            // Runs longer than two letters are cut to two, the longest these pictures know.
            picture += QString(qMin(t.count, 2), QLatin1Char(twelve ? 'h' : 'H'));
            // The first literal between an hour and a following minute token is the separator;
            // later pairs do not change it.
            if (separator.isEmpty() && i + 2 < tokens.size() && tokens[i + 1].letter.isNull() &&
                tokens[i + 2].letter == QLatin1Char('m'))
                separator = tokens[i + 1].text;
        } else if (c == u'm' || c == u's') {
            picture += QString(qMin(t.count, 2), t.letter);
        } else {
            // Only A and a reach this branch; Qt's "AP" is A followed by a P that was already
            // dropped, so it yields one "tt".
            picture += QStringLiteral("tt");
        }
    }
    return picture;
}

// Builds from the user locale on the first Get call when no build has happened yet.
void EnsureBuilt()
{
    if (!g_formats)
        BuildLocaleFormats();
}

// Twelve-hour clock hour, 1..12.
int Hour12(int h)
{
    // 0 gives 12, 12 gives 12, and 13 gives 1.
    return h % 12 == 0 ? 12 : h % 12;
}

// The long date picture, or a plain one when the locale has none.
QString LongPicture(const LocaleDateData &data)
{
    return data.longDatePicture.isEmpty() ? QStringLiteral("dddd, MMMM d, yyyy") : data.longDatePicture;
}

// Only d or dd counts; a weekday name is not a day number.
bool PictureHasDayNumber(const QList<PictureToken> &tokens)
{
    for (const PictureToken &t : tokens) {
        if (t.letter == QLatin1Char('d') && t.count <= 2)
            return true;
    }
    return false;
}
} // namespace

// The standalone month names equal the names used with a day, and each short name is the first
// three letters.
LocaleDateData::LocaleDateData()
{
    for (int i = 0; i < 7; ++i) {
        dayNames[i] = QLatin1String(kEnglishDays[i]);
        shortDayNames[i] = dayNames[i].left(3);
    }
    for (int i = 0; i < 12; ++i) {
        monthNames[i] = standaloneMonthNames[i] = QLatin1String(kEnglishMonths[i]);
        shortMonthNames[i] = shortStandaloneMonthNames[i] = monthNames[i].left(3);
    }
}

// Short-date facts come from the user's short format. The long format supplies only its order and
// picture.
LocaleDateData LocaleDateDataFromLocale(const QLocale &userLocale, const QLocale &systemLocale)
{
    LocaleDateData d;
    const QString shortPicture = userLocale.dateFormat(QLocale::ShortFormat);
    const DatePictureFacts shortFacts = ReadDatePicture(shortPicture);
    // An empty separator becomes "/", and a longer one is cut to three characters.
    d.dateSeparator = shortFacts.separator.isEmpty() ? QStringLiteral("/") : shortFacts.separator.left(3);
    d.dateOrder = shortFacts.order;
    d.century = shortFacts.century;
    d.dayLeadingZero = shortFacts.dayLeadingZero;
    d.monthLeadingZero = shortFacts.monthLeadingZero;
    d.shortDatePicture = shortPicture;

    const QString longPicture = userLocale.dateFormat(QLocale::LongFormat);
    d.longDateOrder = ReadDatePicture(longPicture).order;
    d.longDatePicture = longPicture;

    QString separator;
    // The long time format gives the stored picture. The short-format call below then overwrites
    // clock24, hourLeadingZero and the separator, so the short form's values win.
    d.timePicture = TimePictureFromQt(userLocale.timeFormat(QLocale::LongFormat), d.clock24,
                                      d.hourLeadingZero, separator);
    // The short form decides the clock shown in views.
    TimePictureFromQt(userLocale.timeFormat(QLocale::ShortFormat), d.clock24, d.hourLeadingZero, separator);
    d.timeSeparator = separator.isEmpty() ? QStringLiteral(":") : separator;
    bool sys24 = false, sysZero = false;
    QString sysSeparator;
    // The system locale's short time format is read only for its separator; its clock values are
    // not used.
    TimePictureFromQt(systemLocale.timeFormat(QLocale::ShortFormat), sys24, sysZero, sysSeparator);
    d.timePictureSeparator = sysSeparator.isEmpty() ? QStringLiteral(":") : sysSeparator;

    for (int i = 0; i < 7; ++i) {
        // i = 0 (Sunday) maps to Qt's 7; i = 1..6 map directly to Monday..Saturday.
        const int qtDay = i == 0 ? 7 : i; // Qt counts 1 Monday .. 7 Sunday
        d.dayNames[i] = userLocale.standaloneDayName(qtDay, QLocale::LongFormat);
        d.shortDayNames[i] = userLocale.standaloneDayName(qtDay, QLocale::ShortFormat);
    }
    for (int m = 1; m <= 12; ++m) {
        d.monthNames[m - 1] = userLocale.monthName(m, QLocale::LongFormat);
        d.shortMonthNames[m - 1] = userLocale.monthName(m, QLocale::ShortFormat);
        d.standaloneMonthNames[m - 1] = userLocale.standaloneMonthName(m, QLocale::LongFormat);
        d.shortStandaloneMonthNames[m - 1] = userLocale.standaloneMonthName(m, QLocale::ShortFormat);
    }
    d.amText = userLocale.amText();
    d.pmText = userLocale.pmText();
    return d;
}

// Builds formats for FormatDateTime. With dateOrder 1, leading zeros on both, century on and
// separator ".", shortDate is "%d.%m.%Y"; the defaults give "%#m/%#d/%Y".
LocaleFormats MakeLocaleFormats(const LocaleDateData &data)
{
    LocaleFormats f;
    // The separator is cut to three characters and defaulted again here, since data handed in
    // directly may not have been through LocaleDateDataFromLocale.
    const QString sep =
        EscapePercent(data.dateSeparator.isEmpty() ? QStringLiteral("/") : data.dateSeparator.left(3));
    const QString day = data.dayLeadingZero ? QStringLiteral("%d") : QStringLiteral("%#d");
    const QString month = data.monthLeadingZero ? QStringLiteral("%m") : QStringLiteral("%#m");
    const QString year = data.century ? QStringLiteral("%Y") : QStringLiteral("%y");
    if (data.dateOrder == 1)
        f.shortDate = day + sep + month + sep + year;
    else if (data.dateOrder == 2)
        f.shortDate = year + sep + month + sep + day;
    else
        f.shortDate = month + sep + day + sep + year;

    const QString timeSep =
        EscapePercent(data.timeSeparator.isEmpty() ? QStringLiteral(":") : data.timeSeparator);
    const QString pictureSep =
        EscapeQuote(data.timePictureSeparator.isEmpty() ? QStringLiteral(":") : data.timePictureSeparator);
    // Minutes always take two digits. A 24-hour clock without a leading zero and ":" gives
    // "%#H:%M" and the picture "H':'mm".
    if (data.clock24) {
        f.time = (data.hourLeadingZero ? QStringLiteral("%H") : QStringLiteral("%#H")) + timeSep +
                 QStringLiteral("%M");
        // The separator sits in quotes so that picture letters in it are taken literally.
        f.timePicture = (data.hourLeadingZero ? QStringLiteral("HH'") : QStringLiteral("H'")) + pictureSep +
                        QStringLiteral("'mm");
    } else {
        f.time = (data.hourLeadingZero ? QStringLiteral("%I") : QStringLiteral("%#I")) + timeSep +
                 QStringLiteral("%M %p");
        f.timePicture = (data.hourLeadingZero ? QStringLiteral("hh'") : QStringLiteral("h'")) + pictureSep +
                        QStringLiteral("'mm' 'tt");
    }
    f.weekdayDateTime = QStringLiteral("%a ") + f.shortDate + QLatin1Char(' ') + f.time;
    f.clock12 = !data.clock24;
    f.hourLeadingZero = data.hourLeadingZero;
    // This is true for month-first (0) and year-first (2) long dates.
    f.longDateNotDayFirst = data.longDateOrder != 1;
    return f;
}

void BuildLocaleFormats()
{
    // QLocale() is the default (user) locale; the system locale supplies only the time picture
    // separator.
    BuildLocaleFormats(LocaleDateDataFromLocale(QLocale(), QLocale::system()));
}

void BuildLocaleFormats(const LocaleDateData &data)
{
    // Once built, the optionals are assigned in place, so a reference returned by an earlier Get
    // call shows the new values.
    g_data = data;
    g_formats = MakeLocaleFormats(data);
}

const LocaleFormats &GetLocaleFormats()
{
    EnsureBuilt();
    return *g_formats;
}

const LocaleDateData &GetLocaleDateData()
{
    EnsureBuilt();
    return *g_data;
}

// Returns empty text when the date's parts cannot be read. The letters "dMyhHmst" have meaning;
// every other character is literal. p.dayOfWeek - 1 indexes the Sunday-first name arrays.
QString FormatDatePicture(const CDateTime &date, const QString &picture, const LocaleDateData &data)
{
    CDateTime::Parts p;
    if (!date.GetParts(p))
        return {};
    const QList<PictureToken> tokens = TokenizePicture(picture, QStringLiteral("dMyhHmst"));
    // Month names take the form used with a day number when the picture shows one.
    const bool withDay = PictureHasDayNumber(tokens);
    QString out;
    for (const PictureToken &t : tokens) {
        const char16_t c = t.letter.unicode();
        if (t.letter.isNull()) {
            out += t.text;
        } else if (c == u'd') {
            // d and dd are numbers, ddd is the short weekday name, and four or more letters give
            // the full name.
            if (t.count <= 2)
                out += Number(p.day, t.count == 2);
            else
                out += t.count == 3 ? data.shortDayNames[p.dayOfWeek - 1] : data.dayNames[p.dayOfWeek - 1];
        } else if (c == u'M') {
            if (t.count <= 2)
                out += Number(p.month, t.count == 2);
            else if (t.count == 3)
                out +=
                    withDay ? data.shortMonthNames[p.month - 1] : data.shortStandaloneMonthNames[p.month - 1];
            else
                out += withDay ? data.monthNames[p.month - 1] : data.standaloneMonthNames[p.month - 1];
        } else if (c == u'y') {
            // For 2005, "y" gives "5", "yy" gives "05", and three or more letters give "2005".
            if (t.count <= 2)
                out += Number(p.year % 100, t.count == 2);
            else
                out += QString::number(p.year);
        } else if (c == u'h') {
            // "h" pads only for a run of two or more; hour 0 shows as 12.
            out += Number(Hour12(p.hour), t.count >= 2);
        } else if (c == u'H') {
            out += Number(p.hour, t.count >= 2);
        } else if (c == u'm') {
            out += Number(p.minute, t.count >= 2);
        } else if (c == u's') {
            out += Number(p.second, t.count >= 2);
        } else if (c == u't') {
            // "t" writes the first character of the AM/PM text, "tt" the whole text.
            const QString &ampm = p.hour < 12 ? data.amText : data.pmText;
            out += t.count == 1 ? ampm.left(1) : ampm;
        }
    }
    return out;
}

// Characters are copied until a "%". A "%" at the very end, or a "%#" at the very end, is copied
// as written.
QString FormatDateTime(const CDateTime &date, const QString &format, const LocaleDateData &data)
{
    CDateTime::Parts p;
    if (!date.GetParts(p))
        return {};
    QString out;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= n) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        // "#" shifts the code letter one place right; j then points at the code letter.
        const bool alt = format.at(j) == QLatin1Char('#');
        if (alt) {
            if (j + 1 >= n) {
                out += format.mid(i);
                break;
            }
            ++j;
        }
        // Only the zero-padding codes use this, and %x and %c use `alt` for their long form. The
        // name codes ignore "#".
        const bool zero = !alt; // "#" drops leading zeros
        switch (format.at(j).unicode()) {
        case u'a':
            out += data.shortDayNames[p.dayOfWeek - 1];
            break;
        case u'A':
            out += data.dayNames[p.dayOfWeek - 1];
            break;
        case u'b':
            out += data.shortStandaloneMonthNames[p.month - 1];
            break;
        case u'B':
            out += data.standaloneMonthNames[p.month - 1];
            break;
        // "%c" is the short picture plus the time picture; "%#c" uses the long date picture
        // instead.
        case u'c':
            out += alt ? FormatDatePicture(date, LongPicture(data), data) + QLatin1Char(' ') +
                             FormatDatePicture(date, data.timePicture, data)
                       : FormatDatePicture(date, data.shortDatePicture, data) + QLatin1Char(' ') +
                             FormatDatePicture(date, data.timePicture, data);
            break;
        case u'd':
            out += Number(p.day, zero);
            break;
        case u'H':
            out += Number(p.hour, zero);
            break;
        case u'I':
            out += Number(Hour12(p.hour), zero);
            break;
        case u'j':
            // Day 5 of the year gives "005" and "%#j" gives "5".
            out += zero ? QStringLiteral("%1").arg(p.dayOfYear, 3, 10, QLatin1Char('0'))
                        : QString::number(p.dayOfYear);
            break;
        case u'm':
            out += Number(p.month, zero);
            break;
        case u'M':
            out += Number(p.minute, zero);
            break;
        case u'p':
            out += p.hour < 12 ? data.amText : data.pmText;
            break;
        case u'S':
            out += Number(p.second, zero);
            break;
        case u'w':
            // Counts from 0 for Sunday to 6 for Saturday.
            out += QString::number(p.dayOfWeek - 1);
            break;
        case u'x':
            out += FormatDatePicture(date, alt ? LongPicture(data) : data.shortDatePicture, data);
            break;
        case u'X':
            out += FormatDatePicture(date, data.timePicture, data);
            break;
        case u'y':
            out += Number(p.year % 100, zero);
            break;
        case u'Y':
            out += QString::number(p.year);
            break;
        case u'%':
            out += QLatin1Char('%');
            break;
        default:
            // An unknown code is copied with its "%" and any "#", so "%#q" stays "%#q".
            out += format.mid(i, j - i + 1);
            break; // unknown codes stay as written
        }
        // Moves past the code letter; the loop's ++i then steps to the next character.
        i = j;
    }
    return out;
}

QString FormatDateTime(const CDateTime &date, const QString &format)
{
    return FormatDateTime(date, format, GetLocaleDateData());
}

QString FormatWeekdayDate(const CDateTime &date)
{
    // With the defaults, March 5, 2024 gives "Tue 3/5/2024".
    return FormatDateTime(date, QStringLiteral("%a ") + GetLocaleFormats().shortDate);
}

QString FormatDateTimeOrDate(const CDateTime &date, bool dateOnlyHint)
{
    // Only hour and minute are tested, so a date-only hint still drops a time of 00:00:30.
    if (!dateOnlyHint || date.GetHour() != 0 || date.GetMinute() != 0)
        return FormatDateTime(date, GetLocaleFormats().weekdayDateTime);
    return FormatWeekdayDate(date);
}

QString FormatShortDate(const CDateTime &date)
{
    return FormatDateTime(date, GetLocaleFormats().shortDate);
}

// The weekday is added only when the picture has no "ddd" run (which also covers "dddd"). The
// first letter is raised because locale day names may start in lower case.
QString FormatLongDate(const CDateTime &date)
{
    const LocaleDateData &data = GetLocaleDateData();
    QString text;
    if (!data.longDatePicture.isEmpty()) {
        QString picture = data.longDatePicture;
        const bool addWeekday = !picture.contains(QLatin1String("ddd"));
        if (addWeekday)
            picture.prepend(QStringLiteral("dddd',' "));
        text = FormatDatePicture(date, picture, data);
        if (addWeekday && !text.isEmpty())
            text[0] = text[0].toUpper();
    }
    // Falls back to "%#x" when the locale has no long picture or formatting gave empty text.
    if (text.isEmpty())
        text = FormatDateTime(date, QStringLiteral("%#x"));
    return text;
}

QString FormatDayMonth(const CDateTime &date, bool longMonthName)
{
    QString text;
    // The day-first form is used only when the long order is 1. Otherwise, or on empty text, the
    // month comes first, as in "March 5".
    if (!GetLocaleFormats().longDateNotDayFirst) {
        text = FormatDatePicture(date, longMonthName ? QStringLiteral("d MMMM") : QStringLiteral("d MMM"),
                                 GetLocaleDateData());
    }
    if (text.isEmpty())
        text = FormatDateTime(date, longMonthName ? QStringLiteral("%B %#d") : QStringLiteral("%b %#d"));
    return text;
}

QString FormatDayRange(const CDateTime &first, const CDateTime &last, bool withYear)
{
    const LocaleDateData &data = GetLocaleDateData();
    // Across a year boundary both full long dates are shown; if either comes out empty, a fixed
    // month-day-year form is used instead.
    if (first.GetYear() != last.GetYear()) {
        const QString from = FormatDatePicture(first, data.longDatePicture, data);
        const QString to = FormatDatePicture(last, data.longDatePicture, data);
        if (!from.isEmpty() && !to.isEmpty())
            return from + QStringLiteral(" - ") + to;
        return FormatDateTime(first, QStringLiteral("%B %#d, %Y")) +
               FormatDateTime(last, QStringLiteral(" - %B %#d, %Y"));
    }
    // Day-first, same year: "5 March - 9 March", plus " 2024" only with `withYear`. Otherwise
    // "March 5 - March 9, 2024" always carries the year.
    if (data.longDateOrder == 1)
        return FormatDayMonth(first, true) + QStringLiteral(" - ") + FormatDayMonth(last, true) +
               (withYear ? FormatDateTime(last, QStringLiteral(" %Y")) : QString());
    return FormatDateTime(first, QStringLiteral("%B %#d")) +
           FormatDateTime(last, QStringLiteral(" - %B %#d, %Y"));
}

QString FormatTime(const CDateTime &date)
{
    return FormatDateTime(date, GetLocaleFormats().time);
}
QString FormatTimeText(const CDateTime &date)
{
    return FormatTime(date);
}

QString FormatCompactTime(const CDateTime &date)
{
    // On a 12-hour clock "9:30 PM" becomes "9:30pm"; 24-hour text is left as it is.
    QString text = FormatTimeText(date);
    if (GetLocaleFormats().clock12) {
        text.remove(QLatin1Char(' '));
        text = text.toLower();
    }
    return text;
}

// Level 0 is "Tuesday, 5 March" or "Tuesday, March 5" per locale, level 2 is "Tue, Mar 5", level 3
// is "Tue 5", and any other level is "5".
QString FormatDateCaptionAtLevel(const CDateTime &date, int level)
{
    switch (level) {
    case 0:
        return FormatDateTime(date, QStringLiteral("%A, ")) + FormatDayMonth(date, true);
    case 1:
        return FormatDateTime(date, QStringLiteral("%A, ")) + FormatDayMonth(date, false);
    case 2:
        return FormatDateTime(date, QStringLiteral("%a, ")) + FormatDayMonth(date, false);
    case 3:
        return FormatDateTime(date, QStringLiteral("%a %#d"));
    default:
        return FormatDateTime(date, QStringLiteral("%#d"));
    }
}

int GetDateCaptionLevel(const TextWidthFn &measure, const CDateTime &date, int width)
{
    // Without a width limit or a measure, the longest caption is chosen unmeasured.
    if (width == -1 || !measure)
        return 0;
    // Levels 0 to 3 are measured in turn; level 4 is returned without measuring, even if it is
    // still too wide.
    for (int level = 0; level < 4; ++level) {
        if (measure(FormatDateCaptionAtLevel(date, level)) <= width)
            return level;
    }
    return 4;
}

QString FormatDateCaptionToFit(const TextWidthFn &measure, const CDateTime &date, int width)
{
    return FormatDateCaptionAtLevel(date, GetDateCaptionLevel(measure, date, width));
}

QString FormatDayMonthToFit(const TextWidthFn &measure, const CDateTime &date, int width)
{
    // Without a measure, the long month name is returned at once.
    for (const bool longName : {true, false}) {
        QString text = FormatDayMonth(date, longName);
        if (!measure || measure(text) <= width)
            return text;
    }
    // The day number alone is returned unmeasured, even when it is wider than the width.
    return FormatDateTime(date, QStringLiteral("%#d"));
}

QString FormatLongDateToFit(const TextWidthFn &measure, const CDateTime &date, int width)
{
    // The full long date is tried first; when it is too wide, the caption levels decide.
    QString text = FormatLongDate(date);
    if (!measure || measure(text) <= width)
        return text;
    return FormatDateCaptionToFit(measure, date, width);
}
