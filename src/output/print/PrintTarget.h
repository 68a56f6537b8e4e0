// CPrintTarget: where a print to a PDF file may go: the default file in the user's documents
// folder, and the files it must never replace, the open data file above all.
#pragma once

#include <QString>

class CPrintTarget
{
  public:
    // The user's documents folder as the desktop names it, or the home folder where there is
    // none.
    static QString DefaultFolder();
    // "Calendar.pdf" in the default folder.
    static QString DefaultPdfPath();
    // Makes the default folder when `path` lies in it and it does not exist yet, as on a fresh
    // account; false when it is missing and cannot be made. Other folders are left alone: a
    // folder typed wrong is reported by the job, not created.
    static bool MakeDefaultFolderFor(const QString &path);
    // Whether `path` names the data file `dataFile` or another data file (".qv0") the program
    // holds open, compared by the file system's identity of the files.
    static bool IsOpenDataFile(const QString &path, const QString &dataFile);
};
