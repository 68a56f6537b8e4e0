// Puts the process in a time zone for the life of the object, as a machine set to that zone
// would be: TZ for the C library and Qt (which read it on every look-up), and the program's
// clock told to look its zone up again. The zone before is restored afterwards.
#pragma once

#include "core/dates/DateRules.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class ScopedSystemZone
{
  public:
    explicit ScopedSystemZone(const char *zone)
        : m_saved(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        Set(zone);
    }
    ~ScopedSystemZone()
    {
        if (m_hadZone)
            Set(m_saved.constData());
        else
            Set(nullptr);
    }
    ScopedSystemZone(const ScopedSystemZone &) = delete;
    ScopedSystemZone &operator=(const ScopedSystemZone &) = delete;

  private:
    static void Set(const char *zone)
    {
        if (zone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
        ForgetTimeZone();
    }

    QByteArray m_saved;
    bool m_hadZone;
};
