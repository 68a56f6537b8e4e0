// CBackupFileChooser: the file choosers of Back Up, Restore Backup and Archive behind one
// replaceable function, so that tests script the answers; and where a chooser starts from
// the path typed so far.
#pragma once

#include <QString>
#include <functional>

class QWidget;

class CBackupFileChooser
{
  public:
    struct Request
    {
        QString title;
        QString filter;        // "Name (*.ext);;All Files (*)"
        QString defaultSuffix; // empty for an open chooser
        QString startFolder;
        QString startName;
        bool save = true;
        // A save chooser asks before it names an existing file; off where the caller asks.
        bool confirmOverwrite = true;
    };
    using ChooseFn = std::function<bool(QWidget *parent, const Request &request, QString &path)>;

    // Runs the chooser; false when cancelled.
    static bool Choose(QWidget *parent, const Request &request, QString &path);
    // Puts in another chooser (tests); returns the one it replaces. Null restores the dialog.
    static ChooseFn SetChooser(ChooseFn chooser);

    // From the typed text: empty starts in `emptyFolder` (the documents folder when that is
    // empty); a folder (or a text ending in a separator) starts there without a name;
    // otherwise the text's folder with its name proposed.
    static void StartFrom(const QString &typed, const QString &emptyFolder, QString &folder, QString &name);
};
