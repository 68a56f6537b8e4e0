// CIcalTextWriter: writes component text as libical's own writer does, without building the
// component. The form of each kind of line (its name, parameters and value type) is learnt from
// libical once, from a sample property; values that libical would escape or fold, and kinds it
// has not been shown, go through a libical property. The text is the same either way.
#pragma once

#include <QByteArray>
#include <deque>
#include <libical/ical.h>

class CIcalTextWriter
{
  public:
    using TimeMaker = icalproperty *(*)(icaltimetype);
    using TextMaker = icalproperty *(*)(const char *);

    explicit CIcalTextWriter(QByteArray &out) : m_out(out) {}

    void Begin(const char *component);
    void End(const char *component);
    // The property as libical writes it; the property is freed.
    void Property(icalproperty *p);
    // Raw text already in libical's form (a cached line or component).
    void Raw(const QByteArray &text) { m_out += text; }
    // A date-time (utc: with its Z) or a date (t.is_date), with the TZID parameter when tzid
    // is not null.
    void Time(TimeMaker make, const icaltimetype &t, const char *tzid);
    // A text value in UTF-8.
    void Text(TextMaker make, const QByteArray &utf8);

  private:
    struct Form
    {
        bool known = false;
        QByteArray prefix; // the line up to its value
    };
    const Form &TimeForm(TimeMaker make, int shape, const char *tzid);
    const Form &TextForm(TextMaker make);
    static icalproperty *NewTime(TimeMaker make, const icaltimetype &t, const char *tzid);

    struct TimeEntry
    {
        TimeMaker make = nullptr;
        int shape = 0; // 0 a date, 1 a date-time, 2 a UTC date-time
        QByteArray tzid;
        Form form;
    };
    struct TextEntry
    {
        TextMaker make = nullptr;
        Form form;
    };

    QByteArray &m_out;
    std::deque<TimeEntry> m_timeForms; // a deque: references to its forms stay valid
    std::deque<TextEntry> m_textForms;
};
