// CWebGeneralModel: the decisions of the publishing dialog's General page without its widgets:
// the output name check and completion, which controls the checks enable, and where the page
// keeps the output name of each data file.
#pragma once

#include "core/dates/DateTime.h"

#include <QString>

class CDataFile;

class CWebGeneralModel
{
  public:
    static constexpr int kMaxNameLength = 255;

    struct NameCheck
    {
        bool ok = false;
        QString path;    // the completed name
        QString message; // the warning when not ok
    };
    // Trims, completes ".html" and the Web folder, and refuses names a web server or browser
    // cannot take and completed names longer than kMaxNameLength.
    static NameCheck CheckName(const QString &name, const QString &webFolder);
    // The warning for a path longer than the field holds.
    static QString TooLongMessage(const QString &path);

    // Where Browse... starts for the name in the field: the folder the dialog opens in (empty:
    // none, the dialog's own choice) and the file name it proposes. An empty name starts in the
    // Web folder; a name ending in '/' or naming an existing folder starts in that folder; an
    // existing file starts in its folder with its name; any other name is proposed in its folder
    // when that folder exists. Names without a folder are in the Web folder, as the check puts them.
    struct BrowseStart
    {
        QString folder;
        QString fileName;
        // The one path a file dialog takes for both: the folder, the name, or the name in it.
        QString Path() const;
        bool operator==(const BrowseStart &) const = default;
    };
    static BrowseStart BrowseStartFor(const QString &name, const QString &webFolder);

    struct Checks
    {
        bool saveCalendar = true;
        bool startTime = true;
        bool saveDetails = true;
        bool dueTasks = true;
    };
    struct Enabled
    {
        bool startTime = true;
        bool endTime = true;
        bool weekdays = true;
        bool weekends = true;
        bool legend = true;
        bool dueTasks = true;
        bool completedTasks = true;
        bool notes = true;
        bool pageRadios = true;
        bool operator==(const Enabled &) const = default;
    };
    static Enabled EnabledFor(const Checks &checks);

    // The settings value under "Web" that keeps a data file's output name: its creation time's
    // two 32-bit halves in hexadecimal, the low half first.
    static QString OutputNameKey(const CDateTime &created);
    static QString DefaultOutputPath();
};
