// The crash mail's texts and the mail composer's arguments.
#include "crashreport/dialog/CrashMail.h"

QString CCrashMail::Subject(const QString &productVersion, std::uint32_t code)
{
    return QStringLiteral("[Bug Report] %1 [%2] %3")
        .arg(productVersion, QString::asprintf("%08X", static_cast<unsigned>(code)), QString());
}

QString CCrashMail::BodyPrefix()
{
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
    return QStringLiteral("The error report was not sent. Please send the file\r\n\r\n'%1'\r\n\r\nto %2.")
        .arg(reportPath, supportAddress);
}

QStringList CCrashMail::XdgEmailArguments(const CrashMailMessage &message)
{
    QStringList arguments;
    arguments << QStringLiteral("--utf8");
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    arguments << QStringLiteral("--body") << message.body;
    if (!message.attachment.isEmpty())
        arguments << QStringLiteral("--attach") << message.attachment;
    arguments << message.address;
    return arguments;
}
