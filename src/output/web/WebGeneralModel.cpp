// The General page's rules.
#include "output/web/WebGeneralModel.h"

#include "core/system/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

CWebGeneralModel::NameCheck CWebGeneralModel::CheckName(const QString &input, const QString &webFolder)
{
    NameCheck check;
    QString name = input.trimmed();
    // An empty or blank input, or one ending in '/', names only a folder, so it gets the request
    // for a file name instead of the invalid-name warning.
    if (name.isEmpty() || name.endsWith(QLatin1Char('/'))) {
        check.message = QStringLiteral("Please enter a file name.");
        return check;
    }
    const QString invalid = QStringLiteral("Either the file name or URL you typed is invalid.");
    // Set here so that every later early return carries the invalid-name warning, unless the
    // length check replaces it.
    check.message = invalid;
    // Any dot counts as an extension, even one in a folder part. So "a.b/c" gets no ".html", and
    // the next check refuses it: the last slash is at 3 and the last dot at 1.
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".html");
    // Without a slash lastIndexOf gives -1, so mid(0) makes the whole name the file part.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString file = name.mid(slash + 1);
    // A file part without its own extension after a dotted folder, or a bare extension.
    if (file.startsWith(QLatin1Char('.')) || slash > name.lastIndexOf(QLatin1Char('.')))
        return check;
    // Relative names are joined onto the Web folder, and names starting with '/' are kept as
    // typed. Example: "plans" in "/home/u/Web" becomes "plans.html", then
    // "/home/u/Web/plans.html".
    if (!name.startsWith(QLatin1Char('/')))
        name = webFolder + QLatin1Char('/') + name;
    // Only the file part is scanned for these characters and for control characters below 0x20;
    // folder parts are not checked.
    static const QString forbidden = QStringLiteral(" \"<>#%{}|\\^~[]`");
    for (QChar c : file)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return check;
    // The completed name is what the field shows and the pages are written to: one longer than
    // the field holds is refused, never cut to a different file.
    if (name.size() > kMaxNameLength) {
        check.message = TooLongMessage(name);
        return check;
    }
    check.ok = true;
    check.path = name;
    check.message.clear();
    return check;
}

// The length shown is that of the completed path, the same count CheckName compares with
// kMaxNameLength.
QString CWebGeneralModel::TooLongMessage(const QString &path)
{
    return QStringLiteral("The file name with its folder is %1 characters long; it may have at most %2.\n"
                          "Please choose a shorter file name or folder.")
        .arg(path.size())
        .arg(kMaxNameLength);
}

CWebGeneralModel::BrowseStart CWebGeneralModel::BrowseStartFor(const QString &input, const QString &webFolder)
{
    BrowseStart start;
    const QString name = input.trimmed();
    if (name.isEmpty()) {
        start.folder = webFolder;
        return start;
    }
    // A relative name is resolved against the Web folder, and cleanPath folds "." and ".."
    // segments, so the folder tests below see the real location.
    const QString full = QDir::cleanPath(QDir(webFolder).absoluteFilePath(name));
    const QFileInfo info(full);
    // A trailing '/' means a folder even when none exists; then only an existing folder becomes
    // the start, else both members stay empty.
    if (name.endsWith(QLatin1Char('/')) || info.isDir()) {
        // A folder that is not there gives the dialog no start.
        if (info.isDir())
            start.folder = full;
        return start;
    }
    // Any other name is proposed by its file name; its folder is set only if it exists, otherwise
    // the dialog picks one.
    start.fileName = info.fileName();
    if (info.dir().exists())
        start.folder = info.dir().path();
    return start;
}

// With both parts empty the result is empty; filePath joins folder and name with one separator.
QString CWebGeneralModel::BrowseStart::Path() const
{
    if (folder.isEmpty())
        return fileName;
    if (fileName.isEmpty())
        return folder;
    return QDir(folder).filePath(fileName);
}

// A control is enabled from the checks it depends on, and the weekdays control always is. End time
// needs both the calendar and the start time, completed tasks need due tasks, and the page radios
// need both the calendar and the details.
CWebGeneralModel::Enabled CWebGeneralModel::EnabledFor(const Checks &c)
{
    Enabled e;
    e.startTime = c.saveCalendar;
    e.endTime = c.saveCalendar && c.startTime;
    e.weekdays = true;
    e.weekends = c.saveCalendar;
    e.legend = c.saveCalendar;
    e.dueTasks = c.saveCalendar;
    e.completedTasks = c.saveCalendar && c.dueTasks;
    e.notes = c.saveDetails;
    e.pageRadios = c.saveCalendar && c.saveDetails;
    return e;
}

// The eight bytes of the creation time's double are split into two 32-bit words in memory order.
// Each word is printed in hex without padding, so words 0x1 and 0xABC give "1abc".
QString CWebGeneralModel::OutputNameKey(const CDateTime &created)
{
    const double value = created.Value();
    std::uint32_t words[2];
    std::memcpy(words, &value, 8);
    return QStringLiteral("%1%2").arg(words[0], 0, 16).arg(words[1], 0, 16);
}

// path starts empty and holds whatever GetProgramFolder fills in for "calendar.html" in the "Web"
// folder.
QString CWebGeneralModel::DefaultOutputPath()
{
    QString path;
    GetProgramFolder(QStringLiteral("Web"), QStringLiteral("calendar.html"), path);
    return path;
}
