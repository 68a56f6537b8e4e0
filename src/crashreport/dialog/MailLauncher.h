// The port through which the crash dialog hands its mail to the desktop, and the real one:
// the desktop's mail composer through xdg-email, with the report attached.
#pragma once

#include "crashreport/dialog/CrashMail.h"

class IMailLauncher
{
  public:
    virtual ~IMailLauncher() = default;
    // Opens the person's mail composer with the message; false when no composer took it.
    virtual bool Send(const CrashMailMessage &message) = 0;
};

class CXdgMailLauncher : public IMailLauncher
{
  public:
    // `program` replaces xdg-email (tests); empty finds xdg-email on the path.
    explicit CXdgMailLauncher(const QString &program = QString()) : m_program(program) {}
    bool Send(const CrashMailMessage &message) override;

  private:
    QString m_program;
};
