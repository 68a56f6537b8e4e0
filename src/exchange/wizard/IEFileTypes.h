// CIEFileTypes: the file types of the import and export wizard, with what each one runs, and
// the rules for the list, the remembered paths and the export path.
#pragma once

#include <QChar>
#include <QString>
#include <vector>

class CIEFileTypes
{
  public:
    enum Engine
    {
        Delimited = 0,
        EventFile = 1,
        HolidayFile = 2,
        DataFile = 3,
        ICalendar = 4,
    };
    struct Type
    {
        int index;    // the type's number, kept in the settings
        QString text; // as the list shows it
        int engine;
        QChar delimiter; // delimited text only
        bool dos;        // the DOS code page
        QString extension;
        bool importOnly;
    };

    static const std::vector<Type> &All();
    static const Type &At(int index);
    // The type numbers the list offers: the export leaves out the import-only ones, the
    // iCalendar type is left out while no iCalendar engine is connected, and the earlier
    // product's event and holiday files while no module reads them (never on this system).
    static std::vector<int> Offered(bool importing, bool icalAvailable, bool moduleAvailable);
    // The list row to select for a remembered type number: a negative number gives the first,
    // one beyond the list (or not offered) the last.
    static int RowFor(int remembered, const std::vector<int> &offered);
    // "Comma Separated Values (DOS) (*.csv);;All Files (*)".
    static QString DialogFilter(int index);
    // The settings value of the last path: the extension and "i" or "e" ("csvi", "icse"); both
    // code pages of CSV share "csv", of TSV "txt".
    static QString PathSetting(int index, bool importing);
    // The export path as typed: trimmed; empty, a folder or a name that is only an extension is
    // refused (false); without any '.' in the name the type's extension is added.
    static bool CompleteExportPath(const QString &typed, int index, QString &path);
};
