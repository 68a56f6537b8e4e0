// Mail through xdg-email, once the desktop's mailto: handler is known to be a mail composer:
// xdg-email exits with 0 whenever anything took the link.
#include "crashreport/dialog/MailLauncher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString Program(const QString &given, const char *name)
{
    return given.isEmpty() ? QStandardPaths::findExecutable(QLatin1String(name)) : given;
}

// The desktop entry of a desktop-file id: "vendor-app.desktop" may also live as
// "vendor/app.desktop".
QString FindDesktopEntry(const QString &id)
{
    QStringList names{id};
    if (const qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0)
        names << QString(id).replace(dash, 1, QLatin1Char('/'));
    // The folders xdg-mime looks in: the XDG data folders' "applications".
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    const QStringList folders = QStringList{home} + dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &data : folders)
        for (const QString &name : names)
            if (const QString path = QDir(data).filePath(QStringLiteral("applications/") + name); QFile::exists(path))
                return path;
    return {};
}

// The Name and whether Categories holds "Email", from the entry's main group.
bool ReadDesktopEntry(const QString &path, QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false, email = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        if (line.startsWith(QLatin1String("Name=")))
            name = line.mid(5).trimmed();
        else if (line.startsWith(QLatin1String("Categories=")))
            for (const QString &category : line.mid(11).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                email = email || category.trimmed().compare(QLatin1String("Email"), Qt::CaseInsensitive) == 0;
    }
    return email;
}

} // namespace

QString CXdgMailLauncher::MailComposer() const
{
    const QString mime = Program(m_mimeProgram, "xdg-mime");
    if (mime.isEmpty())
        return {};
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForStarted() || !query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0)
        return {};
    const QString id =
        QString::fromUtf8(query.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(';'), 0, 0).trimmed();
    if (id.isEmpty())
        return {};
    const QString entry = FindDesktopEntry(id);
    QString name;
    if (entry.isEmpty() || !ReadDesktopEntry(entry, name))
        return {};
    return name.isEmpty() ? id : name;
}

bool CXdgMailLauncher::Send(const CrashMailMessage &message, QString &composer)
{
    composer.clear();
    if (message.address.isEmpty())
        return false;
    const QString program = Program(m_program, "xdg-email");
    if (program.isEmpty())
        return false;
    const QString handler = MailComposer();
    if (handler.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, CCrashMail::XdgEmailArguments(message));
    if (!process.waitForStarted())
        return false;
    // Some composers keep xdg-email waiting until they close; no window of ours is up by then.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    composer = handler;
    return true;
}
