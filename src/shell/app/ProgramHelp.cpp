// The help pages by topic.
#include "shell/app/ProgramHelp.h"

#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/ProgramPaths.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
// One opener is shared by every call; it stays empty until SetOpener gives it a function.
CProgramHelp::Opener &CurrentOpener()
{
    static CProgramHelp::Opener opener;
    return opener;
}

// The topic pages, under the help folder, by the paths the help was written with.
const char *TopicPage(int topic)
{
    // Topic numbers are mapped to pages relative to the help folder; 0 and unknown numbers have no
    // page.
    switch (topic) {
    case CProgramHelp::KeyboardTopic:
        return "html/navigate/keyboard.htm";
    case CProgramHelp::HolidayImportTopic:
        return "html/import_export/import_holiday.htm";
    default:
        return nullptr;
    }
}
} // namespace

QString CProgramHelp::PagePath(int topic)
{
    // An empty install path means the help is not installed, and the empty path is returned.
    const QString folder = GetInstallValue(GetConstString(ConstName::InstallPath));
    if (folder.isEmpty())
        return {};
    const QString help = folder + QStringLiteral("/help/");
    const QString start = help + QStringLiteral("index.html");
    // Without the start page the help counts as not installed, even when a topic page is there.
    if (!QFileInfo(start).isFile())
        return {};
    // A topic page that is missing falls back to the start page.
    if (const char *page = TopicPage(topic)) {
        const QString path = help + QLatin1String(page);
        if (QFileInfo(path).isFile())
            return path;
    }
    return start;
}

QString CProgramHelp::InstalledTopicPage(int topic)
{
    const QString path = PagePath(topic);
    const char *page = TopicPage(topic);
    // PagePath hides a missing topic page behind the start page, so the ending tells them apart:
    // KeyboardTopic with no keyboard.htm gives ".../index.html", which does not end in its page,
    // so the result is empty.
    return page && path.endsWith(QLatin1String(page)) ? path : QString();
}

bool CProgramHelp::Open(int topic, QObject *owner)
{
    return OpenFile(PagePath(topic), owner);
}

bool CProgramHelp::OpenFile(const QString &path, QObject *owner)
{
    const QUrl url = QUrl::fromLocalFile(path);
    const Opener &opener = CurrentOpener();
    // An empty path fails before anything is opened; an empty opener leaves the opening to the
    // desktop.
    if (path.isEmpty() || !(opener ? opener(url) : QDesktopServices::openUrl(url))) {
        ShowErrorTextModal(QStringLiteral("Cannot open help."), owner);
        return false;
    }
    return true;
}

void CProgramHelp::SetOpener(Opener opener)
{
    // Assigning an empty function brings back the desktop's opener through the check in OpenFile.
    CurrentOpener() = std::move(opener);
}
