// The defaults a new installation writes.
#include "shell/app/FirstRunDefaults.h"

#include "core/dates/DateRules.h"
#include "core/storage/FileReplace.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "core/system/ProgramPaths.h"
#include "core/system/StringTable.h"
#include "shell/app/SampleCalendar.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Resource string id of the default calendar's name, loaded with LoadResString when the sample
// data file is made.
constexpr int kDefaultCalendarNameId = 59321; // "Personal Calendar"

// One number setting. onlyIfUnset is passed through as WriteIntIfUnset's last argument, which
// every other call in this file gives as true; Common/AU is the only entry here with false.
struct IntDefault
{
    const char *section;
    const char *name;
    int value;
    bool onlyIfUnset;
};

struct TextDefault
{
    const char *section;
    const char *name;
    const char *value;
};

// In the order they are written; texts are all written only when unset.
constexpr IntDefault kIntDefaults[] = {
    {"Common", "FT", 1, true},       {"Common", "AU", 1, false},      {"Common", "WD", 62, true},
    {"Common", "TDDS", 1, true},     {"Common", "TDDN", 0, true},     {"Day", "SI", 1, true},
    {"Day", "ST", 1, true},          {"Day", "ET", 1, true},          {"Day", "SN", 1, true},
    {"MDay", "ST", 1, true},         {"MDay", "CB3", 0xCBD8D0, true}, {"MDay", "SN", 1, true},
    {"Week", "ST", 1, true},         {"Week", "ET", 1, true},         {"Week", "OS", 0, true},
    {"Week", "CB3", 0xCFE6D8, true},
};

// The footer shared by the print sections; each page writes it under its own section as "FR".
constexpr const char *kDateTimeFooter = "[Current Date] [Current Time]";

// Writes the print settings of each page section, every text through WriteStringIfUnset and every
// number through WriteIntIfUnset, both with true as the last argument, the same way kIntDefaults
// entries with onlyIfUnset are written.
void WritePrintDefaults(CProfile &profile)
{
    auto text = [&](const char *section, const char *name, const char *value) {
        profile.WriteStringIfUnset(QString::fromLatin1(section), QString::fromLatin1(name),
                                   QString::fromLatin1(value), true);
    };
    auto number = [&](const char *section, const char *name, int value) {
        profile.WriteIntIfUnset(QString::fromLatin1(section), QString::fromLatin1(name), value, true);
    };
    text("Printing\\Day", "FR", kDateTimeFooter);
    number("Printing\\Day", "Orient", 1);
    // The Multi-day pages print as the Day pages do, with the same footer.
    text("Printing\\MDay", "FR", kDateTimeFooter);
    number("Printing\\Week", "PE", 1);
    text("Printing\\Week", "FR", kDateTimeFooter);
    number("Printing\\Week", "Orient", 1);
    number("Printing\\Week", "OS", 0);
    text("Printing\\Month", "FR", kDateTimeFooter);
    number("Printing\\Month", "Orient", 1);
    number("Printing\\Month", "PC", 0);
    number("Printing\\Month", "PT", 1);
    number("Printing\\Month", "PE", 0);
    number("Printing\\Month", "OS", 0);
    number("Printing\\Year", "Orient", 2);
    text("Printing\\List", "FC", "[Page #]");
    text("Printing\\List", "FR", kDateTimeFooter);
    number("Printing\\List", "Orient", 1);
    text("Printing\\Details", "FR", kDateTimeFooter);
    // The Details page sets its four numbers to 1.
    for (const char *name : {"Orient", "PT", "PE", "SN"})
        number("Printing\\Details", name, 1);
    text("Printing\\Memo", "FR", kDateTimeFooter);
    // The Memo page sets its six numbers to 1.
    for (const char *name : {"Orient", "PT", "PE", "IT", "CG", "SN"})
        number("Printing\\Memo", name, 1);
}

// The starter sounds, where index i - 1 holds Item i: Tinkle.wav is Item1 and Alarm.wav is Item15.
constexpr const char *kStarterSounds[] = {
    "Tinkle.wav",  "Siren2.wav",   "Rooster.wav", "Reville.wav", "Notify.wav",
    "Mac.wav",     "Fanfare3.wav", "Error.wav",   "Doorbl.wav",  "Cosmicl.wav",
    "Connect.wav", "Boing.wav",    "Beep.wav",    "Alert.wav",   "Alarm.wav",
}; // Item1 .. Item15

// Fills the recent-sounds section from the program's sounds folder, writing Item15 first and Item1
// last. A sound GetProgramFolder cannot resolve is skipped, which leaves its ItemN unwritten
// instead of shifting later names down.
void FillRecentSounds(CProfile &profile)
{
    const QString section = GetConstString(ConstName::RecentSounds);
    for (int i = 15; i >= 1; --i) {
        QString path;
        if (!GetProgramFolder(GetConstString(ConstName::FolderSounds),
                              QString::fromLatin1(kStarterSounds[i - 1]), path))
            continue;
        profile.WriteStringIfUnset(section, QStringLiteral("Item%1").arg(i), path, true);
    }
}

} // namespace

namespace {
// The folder AutostartFilePath uses in place of the standard one; empty means the standard one.
QString g_autostartFolder;
} // namespace

void CFirstRunDefaults::SetAutostartFolder(const QString &folder)
{
    g_autostartFolder = folder;
}

// Without an override this is GenericConfigLocation plus "/autostart", for example
// ~/.config/autostart/tessivo.desktop on a usual XDG desktop.
QString CFirstRunDefaults::AutostartFilePath()
{
    const QString folder = g_autostartFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                     QStringLiteral("/autostart")
                               : g_autostartFolder;
    return folder + QStringLiteral("/tessivo.desktop");
}

// Backslashes are doubled before quotes are escaped; the other order would double the backslash
// just put before each quote. For example, a"b gives Exec="a\"b".
QString CFirstRunDefaults::ExecLine(const QString &programPath)
{
    QString quoted = programPath;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral("Exec=\"%1\"").arg(quoted);
}

// Makes the folder if needed and writes the whole entry; true only when WriteWhole returns S_OK.
bool CFirstRunDefaults::WriteAutostartEntry(const QString &programPath)
{
    const QString path = AutostartFilePath();
    QDir().mkpath(QFileInfo(path).path());
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n%2\n"
                                         "Icon=tessivo\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                              .arg(GetConstString(ConstName::ProgramName), ExecLine(programPath));
    return CFileReplace::WriteWhole(path, entry.toUtf8()) == S_OK;
}

// True only when the file has a line exactly equal to ExecLine of this path; an unreadable or
// missing file gives false.
bool CFirstRunDefaults::AutostartEntryRuns(const QString &programPath)
{
    QFile file(AutostartFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return QString::fromUtf8(file.readAll()).split(u'\n').contains(ExecLine(programPath));
}

// True also when there is no entry to remove.
bool CFirstRunDefaults::RemoveAutostartEntry()
{
    const QString path = AutostartFilePath();
    return !QFile::exists(path) || QFile::remove(path);
}

QString CFirstRunDefaults::SampleDataFilePath()
{
    return GetDataFolder() + QStringLiteral("/calendar.qv0");
}

// Returns 1 after writing the defaults, and 0 when the installation has no stamp or the user's
// stamp already equals it. The user's stamp is written after every default, so a run that stops
// early leaves the stamps different, and the next start writes the defaults again.
int ApplyFirstRunDefaults(CProfile &profile)
{
    const QString installStamp = GetInstallValue(QStringLiteral("Stamp"));
    if (installStamp.isEmpty())
        return 0;
    const QString common = GetConstString(ConstName::Common);
    const QString userStamp = profile.GetString(common, QStringLiteral("Stamp"));
    if (userStamp == installStamp)
        return 0;

    for (const IntDefault &d : kIntDefaults)
        profile.WriteIntIfUnset(QString::fromLatin1(d.section), QString::fromLatin1(d.name), d.value,
                                d.onlyIfUnset);
    WritePrintDefaults(profile);
    // Only a user with no stamp at all gets the starter sounds; a user with an older stamp keeps
    // their list.
    if (userStamp.isEmpty())
        FillRecentSounds(profile);

    // The log-in entry is the installed program's: one in a build folder goes away with the
    // next clean build, so an entry pointing there (written by earlier versions) is taken back.
    const QString program = GetProgramFilePath();
    // With no program path, the log-in entry is neither written nor removed.
    if (!program.isEmpty()) {
        if (!IsProgramInBuildTree())
            CFirstRunDefaults::WriteAutostartEntry(program);
        else if (CFirstRunDefaults::AutostartEntryRuns(program))
            CFirstRunDefaults::RemoveAutostartEntry();
    }

    // The sample file is made on each pass through here; its path becomes L0 only if L0 is unset.
    const QString sample = CFirstRunDefaults::SampleDataFilePath();
    CreateSampleDataFile(sample, LoadResString(kDefaultCalendarNameId), GetToday());
    profile.WriteStringIfUnset(common, GetConstString(ConstName::L0), sample, true);

    // The key is the version text and its value is the installation's stamp.
    const QString versionText = QStringLiteral(TESSIVO_VERSION ".0.0");
    profile.WriteStringIfUnset(QStringLiteral("Install"), versionText, installStamp, true);
    // Written with WriteString, so this replaces any older stamp, and Sync then stores everything.
    profile.WriteString(common, QStringLiteral("Stamp"), installStamp);
    profile.Sync();
    return 1;
}
