// The port through which the crash dialog hands its mail to the desktop, and the real one:
// the desktop's mail composer through xdg-email, with the report attached.
#pragma once

#include "crashreport/dialog/CrashMail.h"

class IMailLauncher
{
  public:
    virtual ~IMailLauncher() = default;
    // Opens the person's mail composer with the message; `composer` receives its name. False,
    // with nothing handed on, when no mail composer takes it.
    virtual bool Send(const CrashMailMessage &message, QString &composer) = 0;
};

class CXdgMailLauncher : public IMailLauncher
{
  public:
    // `program` and `mimeProgram` replace xdg-email and xdg-mime (tests); empty finds them on
    // the path.
    explicit CXdgMailLauncher(const QString &program = QString(), const QString &mimeProgram = QString())
        : m_program(program), m_mimeProgram(mimeProgram)
    {
    }
    bool Send(const CrashMailMessage &message, QString &composer) override;

    // The name of the desktop's handler of mailto: links when that is a mail composer (its
    // desktop entry is in the "Email" category); empty otherwise. A web browser takes mailto:
    // links too, and drops the attachment: the report would never reach anyone.
    QString MailComposer() const;

  private:
    QString m_program;
    QString m_mimeProgram;
};
