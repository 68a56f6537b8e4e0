// The crash mail's texts and the mail composer's arguments.
#include "crashreport/dialog/CrashMail.h"

QString CCrashMail::Subject(const QString &productVersion, std::uint32_t code)
{
    // One arg call with three strings fills %1, %2 and %3 together. %3 gets an empty string, so
    // the subject ends in a space. The code becomes 8 upper-case hex digits, padded with zeros:
    // 0x1A2B gives "00001A2B".
    return QStringLiteral("[Bug Report] %1 [%2] %3")
        .arg(productVersion, QString::asprintf("%08X", static_cast<unsigned>(code)), QString());
}

QString CCrashMail::BodyPrefix()
{
    // The lines end in "\r\n"; XdgEmailArguments turns them into bare line feeds.
    return QStringLiteral("*************************************************************\r\n"
                          "You can add here some additional info to help us fix this bug\r\n"
                          "(please describe the situation causes this error):\r\n"
                          "*************************************************************\r\n"
                          "\r\n");
}

QString CCrashMail::Body(const QString &description)
{
    return BodyPrefix() + description;
}

QString CCrashMail::FallbackMessage(const QString &reportPath, const QString &supportAddress)
{
    // %1 is the report path and %2 the support address.
    return QStringLiteral("The error report was not sent. Please send the file\r\n\r\n'%1'\r\n\r\nto %2.")
        .arg(reportPath, supportAddress);
}

QString CCrashMail::HandedOnMessage(const QString &reportPath, const QString &supportAddress,
                                   const QString &composer)
{
    return QStringLiteral("The error report is in a new mail to %1 in %2. Please send it from there.\r\n\r\n"
                          "The report is the file\r\n\r\n'%3'\r\n\r\nShould the mail not carry it, please "
                          "attach it or send it to %1 yourself.")
        .arg(supportAddress, composer, reportPath);
}

// The arguments for xdg-email. The subject and the attachment are left out when they are empty,
// and the address always comes last.
QStringList CCrashMail::XdgEmailArguments(const CrashMailMessage &message)
{
    QStringList arguments;
    arguments << QStringLiteral("--utf8");
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    QString body = message.body;
    // "\r\n" is replaced first and a lone '\r' second, so each CRLF becomes a single '\n' and not
    // two.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    arguments << QStringLiteral("--body") << body;
    if (!message.attachment.isEmpty())
        arguments << QStringLiteral("--attach") << message.attachment;
    arguments << message.address;
    return arguments;
}
