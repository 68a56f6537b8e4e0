// CProgramHelp: the help pages of the installed program, opened by topic in the desktop's
// viewer: the start page, or the page of a topic a command or a message box names. Help that
// is not installed, or that the desktop will not open, is said in "Cannot open help.".
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QObject;

class CProgramHelp
{
  public:
    // Topics by their numbers: the keyboard shortcuts and the import of a holiday file.
    static constexpr int KeyboardTopic = -7;
    static constexpr int HolidayImportTopic = -8;

    // The page of a topic under the help folder of the install folder (0 or an unknown number:
    // the start page); empty when the help is not installed. A topic page that is missing
    // gives the start page.
    static QString PagePath(int topic);
    // The topic's own page in the installed help; empty when the help has none.
    static QString InstalledTopicPage(int topic);
    // Opens the page of a topic; reports the failure (over `owner`) and returns false.
    static bool Open(int topic, QObject *owner = nullptr);
    // Opens a help page file the same way (an empty path is a failure).
    static bool OpenFile(const QString &path, QObject *owner = nullptr);

    // Opens a page's address on the desktop; tests put their own in (an empty one restores the
    // desktop's).
    using Opener = std::function<bool(const QUrl &)>;
    static void SetOpener(Opener opener);
};
