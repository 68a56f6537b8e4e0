// The component text of the iCalendar export, line by line in libical's own form.
#include "exchange/ical/IcalTextWriter.h"

#include <cstdlib>
#include <cstring>

namespace {
// Lines libical could fold are left to it: well short of the 75 octets it folds at.
constexpr qsizetype kPlainLineMax = 70;

char *Digits(char *p, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    return p + count;
}

// The value as libical writes a DATE or DATE-TIME of four-digit years and two-digit fields;
// -1 for any other (left to libical).
qsizetype FormatTime(const icaltimetype &t, bool utc, char *buf)
{
    const auto twoDigits = [](int v) { return v >= 0 && v <= 99; };
    if (t.year < 1000 || t.year > 9999 || !twoDigits(t.month) || !twoDigits(t.day))
        return -1;
    char *p = Digits(Digits(Digits(buf, t.year, 4), t.month, 2), t.day, 2);
    if (!t.is_date) {
        if (!twoDigits(t.hour) || !twoDigits(t.minute) || !twoDigits(t.second))
            return -1;
        *p++ = 'T';
        p = Digits(Digits(Digits(p, t.hour, 2), t.minute, 2), t.second, 2);
        if (utc)
            *p++ = 'Z';
    }
    return p - buf;
}

// Text libical writes as it stands: printable ASCII it never escapes.
bool IsPlain(const QByteArray &text)
{
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && (c == 0 || !std::strchr(" .-_@/'()!?&+*#=%~", c)))
            return false;
    }
    return true;
}

// The serialised property with the sample value removed from its end; false when the line does
// not end in the value as expected (then the kind always goes through libical).
bool LearnPrefix(icalproperty *sample, const QByteArray &value, QByteArray &prefix)
{
    char *text = icalproperty_as_ical_string_r(sample);
    icalproperty_free(sample);
    if (!text)
        return false;
    const QByteArray line(text);
    free(text);
    const QByteArray tail = value + "\r\n";
    if (!line.endsWith(tail) || line.size() - tail.size() >= kPlainLineMax || line.count("\r\n") != 1)
        return false;
    prefix = line.left(line.size() - tail.size());
    return true;
}
} // namespace

void CIcalTextWriter::Begin(const char *component)
{
    m_out += "BEGIN:";
    m_out += component;
    m_out += "\r\n";
}

void CIcalTextWriter::End(const char *component)
{
    m_out += "END:";
    m_out += component;
    m_out += "\r\n";
}

void CIcalTextWriter::Property(icalproperty *p)
{
    if (!p)
        return;
    char *text = icalproperty_as_ical_string_r(p);
    icalproperty_free(p);
    if (text) {
        m_out.append(text, qsizetype(std::strlen(text)));
        free(text);
    }
}

icalproperty *CIcalTextWriter::NewTime(TimeMaker make, const icaltimetype &t, const char *tzid)
{
    icalproperty *p = make(t);
    if (tzid)
        icalproperty_add_parameter(p, icalparameter_new_tzid(tzid));
    return p;
}

const CIcalTextWriter::Form &CIcalTextWriter::TimeForm(TimeMaker make, int shape, const char *tzid)
{
    // A handful of kinds in a run: a scan of them is cheaper than a keyed look-up.
    const QByteArrayView zone(tzid ? tzid : "");
    for (const TimeEntry &e : m_timeForms)
        if (e.make == make && e.shape == shape && e.tzid == zone)
            return e.form;
    TimeEntry entry;
    entry.make = make;
    entry.shape = shape;
    entry.tzid = zone.toByteArray();
    icaltimetype sample = shape == 0 ? icaltime_null_date() : icaltime_null_time();
    sample.year = 2001;
    sample.month = 2;
    sample.day = 3;
    if (shape != 0) {
        sample.hour = 4;
        sample.minute = 5;
        sample.second = 6;
    }
    if (shape == 2)
        sample.zone = icaltimezone_get_utc_timezone();
    char value[32];
    const qsizetype n = FormatTime(sample, shape == 2, value);
    entry.form.known = LearnPrefix(NewTime(make, sample, tzid), QByteArray(value, n), entry.form.prefix);
    m_timeForms.push_back(entry);
    return m_timeForms.back().form;
}

const CIcalTextWriter::Form &CIcalTextWriter::TextForm(TextMaker make)
{
    for (const TextEntry &e : m_textForms)
        if (e.make == make)
            return e.form;
    TextEntry entry;
    entry.make = make;
    entry.form.known = LearnPrefix(make("Sample"), "Sample", entry.form.prefix);
    m_textForms.push_back(entry);
    return m_textForms.back().form;
}

void CIcalTextWriter::Time(TimeMaker make, const icaltimetype &t, const char *tzid)
{
    const bool utc = !t.is_date && t.zone == icaltimezone_get_utc_timezone();
    const Form &form = TimeForm(make, t.is_date ? 0 : utc ? 2 : 1, t.is_date ? nullptr : tzid);
    char value[32];
    const qsizetype n = FormatTime(t, utc, value);
    // Years outside four digits, odd fields: libical's own text decides.
    if (!form.known || n < 0 || form.prefix.size() + n > kPlainLineMax) {
        Property(NewTime(make, t, t.is_date ? nullptr : tzid));
        return;
    }
    m_out += form.prefix;
    m_out.append(value, n);
    m_out += "\r\n";
}

void CIcalTextWriter::Text(TextMaker make, const QByteArray &utf8)
{
    const Form &form = TextForm(make);
    if (!form.known || utf8.isEmpty() || form.prefix.size() + utf8.size() > kPlainLineMax || !IsPlain(utf8)) {
        Property(make(utf8.constData()));
        return;
    }
    m_out += form.prefix;
    m_out += utf8;
    m_out += "\r\n";
}
