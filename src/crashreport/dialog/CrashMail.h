// CCrashMail: the texts of the crash report's mail (subject, body) and of the message that
// names the report's file when no mail could be composed.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

struct CrashMailMessage
{
    QString address; // the support address: the only recipient
    QString subject;
    QString body;
    QString attachment; // the report's path; empty for none
};

class CCrashMail
{
  public:
    // "[Bug Report] <product and version> [<code as 8 hex digits>] " (the trailing text is empty).
    static QString Subject(const QString &productVersion, std::uint32_t code);
    // The fixed request to add what the person was doing, followed by their description.
    static QString Body(const QString &description);
    static QString BodyPrefix();
    // The message shown when no mail could be composed.
    static QString FallbackMessage(const QString &reportPath, const QString &supportAddress);
    // The message shown once a mail composer has the mail: the report's file, should the mail
    // go without it.
    static QString HandedOnMessage(const QString &reportPath, const QString &supportAddress,
                                   const QString &composer);
    // The arguments of the desktop's mail composer (xdg-email) for a message. The body's lines
    // end in LF: the mailto: link that xdg-email builds ends every line in CR LF itself.
    static QStringList XdgEmailArguments(const CrashMailMessage &message);
};
