// Installation values, data and program folders.
#include "core/system/ProgramPaths.h"

#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <optional>

namespace {
// Set only by SetStandardFolders; while empty, the defaults are worked out again on each call.
std::optional<StandardFolders> g_folders;
QString g_installInfoFile;

QString InstallInfoFile()
{
    // An empty override means the default file beside the program.
    if (!g_installInfoFile.isEmpty())
        return g_installInfoFile;
    // Before the application object exists there is no program folder, so GetInstallValue falls
    // back to its defaults.
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationDirPath() + QStringLiteral("/install.ini");
}

QString DefaultProgramFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString ProgramFileName()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The name used when there is no application object to ask.
    return QStringLiteral("tessivo");
}

QString StripOneTrailingSeparator(QString path)
{
    // Only one separator is removed, and a lone "/" is kept so the root stays the root; "a//"
    // gives "a/".
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// Joins a child folder to a parent and creates it when missing; the path is returned even
// when the folder cannot be made, and the caller's file operation then reports the failure.
QString MakeSubfolder(const QString &parent, const QString &child)
{
    const QString path = parent + QLatin1Char('/') + child;
    QDir().mkpath(path);
    return path;
}

// "Zemblar Software/Tessivo" under a root, each level created.
QString ProgramDataFolder(const QString &root)
{
    // The root itself is made too, so the first MakeSubfolder has a parent.
    QDir().mkpath(root);
    return MakeSubfolder(MakeSubfolder(root, GetConstString(ConstName::CompanyKey)),
                         GetConstString(ConstName::ProgramKey));
}
} // namespace

StandardFolders GetStandardFolders()
{
    if (g_folders)
        return *g_folders;
    StandardFolders f;
    f.userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    f.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Shared data takes the user's data root by default, so both kinds of data sit in one tree.
    f.sharedData = f.userData;
    return f;
}

void SetStandardFolders(const StandardFolders &folders)
{
    g_folders = folders;
}

void ResetStandardFolders()
{
    g_folders.reset();
}

QString GetInstallValue(const QString &name)
{
    QString value;
    const QString file = InstallInfoFile();
    // A missing file leaves the value empty, so the defaults below apply.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QSettings info(file, QSettings::IniFormat);
        value =
            info.value(GetConstString(ConstName::InstallKey) + QLatin1Char('/') + name).toString().trimmed();
    }
    // Defaults are applied only when the file gave nothing, so a value in the file always wins.
    if (value.isEmpty() && name == GetConstString(ConstName::InstallPath))
        value = DefaultProgramFolder();
    if (value.isEmpty() && name == QLatin1String("Stamp")) {
        value = GetConstString(ConstName::VersionText);
        // IsProgramInBuildTree reads "Path", not "Stamp", so this call cannot recurse.
        if (IsProgramInBuildTree())
            value += QStringLiteral(" (build tree)");
    }
    return value;
}

bool IsProgramInBuildTree()
{
    const QString folder = GetInstallValue(GetConstString(ConstName::InstallPath));
    // The marker must be a file; a folder of that name does not count.
    return !folder.isEmpty() &&
           QFileInfo(folder + QLatin1Char('/') + QLatin1String(kBuildTreeMarker)).isFile();
}

void SetInstallInfoFile(const QString &iniPath)
{
    g_installInfoFile = iniPath;
}

QString GetProgramFilePath()
{
    const QString folder = GetInstallValue(GetConstString(ConstName::InstallPath));
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + ProgramFileName();
}

QString GetDataFolder()
{
    // A chosen folder that no longer exists is ignored rather than created, and the default folder
    // is used.
    const QString chosen = StripOneTrailingSeparator(GetProfileString(ConstName::Common, ConstName::DDIR));
    if (!chosen.isEmpty() && DirectoryExists(chosen))
        return chosen;
    return ProgramDataFolder(GetStandardFolders().userData);
}

bool GetProgramFolder(const QString &folderName, const QString &fileName, QString &path)
{
    path.clear();
    const StandardFolders roots = GetStandardFolders();
    const QString web = GetConstString(ConstName::FolderWeb);
    // "Web" goes under documents, not under the program's data folder.
    if (folderName.compare(web, Qt::CaseInsensitive) == 0) {
        QDir().mkpath(roots.documents);
        path = MakeSubfolder(roots.documents, web) + QLatin1Char('/') + fileName;
        return true;
    }
    for (const int index : {ConstName::FolderSounds, ConstName::FolderIcons, ConstName::FolderHolidays}) {
        const QString name = GetConstString(index);
        if (folderName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // File names are case-sensitive here: always use the one spelling of the folder.
        path = ProgramDataFolder(roots.sharedData) + QLatin1Char('/') + name + QLatin1Char('/') + fileName;
        return true;
    }
    // The path stays empty for an unknown folder name.
    return false;
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() is also true for a folder, so folders are ruled out here.
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString &path)
{
    const QString folder = StripOneTrailingSeparator(path);
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}
