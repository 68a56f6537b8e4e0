// The wizard's file types.
#include "exchange/wizard/IEFileTypes.h"

#include <QFileInfo>
#include <algorithm>

// Holds the fixed table of the wizard's file types and the rules built on it. All builds the table
// once as a function-local static; each entry's index equals its position, which At relies on when
// it indexes the vector with a clamped number. Offered filters the table by direction and by which
// engines are available, and RowFor turns a remembered type number back into a row of that
// filtered list. The remaining helpers derive the dialog filter, the settings key and the
// completed export path from the same entry.
const std::vector<CIEFileTypes::Type> &CIEFileTypes::All()
{
    static const std::vector<Type> types = {
        {0, QStringLiteral("Tessivo Data File"), DataFile, QChar(), false, QStringLiteral("qv0"), false},
        {1, QStringLiteral("Comma Separated Values (DOS)"), Delimited, QLatin1Char(','), true,
         QStringLiteral("csv"), false},
        {2, QStringLiteral("Comma Separated Values (Windows)"), Delimited, QLatin1Char(','), false,
         QStringLiteral("csv"), false},
        {3, QStringLiteral("Tab Separated Values (DOS)"), Delimited, QLatin1Char('\t'), true,
         QStringLiteral("txt"), false},
        {4, QStringLiteral("Tab Separated Values (Windows)"), Delimited, QLatin1Char('\t'), false,
         QStringLiteral("txt"), false},
        {5, QStringLiteral("iCalendar File"), ICalendar, QChar(), false, QStringLiteral("ics"), false},
        {6, QStringLiteral("Quibbet Event File"), EventFile, QChar(), false, QStringLiteral("zo0"), true},
        {7, QStringLiteral("Holiday File"), HolidayFile, QChar(), false, QStringLiteral("zaz"), true},
    };
    return types;
}

const CIEFileTypes::Type &CIEFileTypes::At(int index)
{
    const std::vector<Type> &types = All();
    // Out-of-range numbers are clamped rather than refused: At(-1) gives type 0, At(99) type 7.
    return types[std::size_t(std::clamp(index, 0, int(types.size()) - 1))];
}

std::vector<int> CIEFileTypes::Offered(bool importing, bool icalAvailable, bool moduleAvailable)
{
    std::vector<int> offered;
    for (const Type &type : All()) {
        if (type.importOnly && !importing)
            continue;
        if (type.engine == ICalendar && !icalAvailable)
            continue;
        if ((type.engine == EventFile || type.engine == HolidayFile) && !moduleAvailable)
            continue;
        offered.push_back(type.index);
    }
    return offered;
}

int CIEFileTypes::RowFor(int remembered, const std::vector<int> &offered)
{
    // No offered types, or a negative number, gives row 0.
    if (offered.empty() || remembered < 0)
        return 0;
    for (std::size_t row = 0; row < offered.size(); ++row)
        if (offered[row] == remembered)
            return int(row);
    // A type not offered falls to the last row; with offered {0, 1, 2, 3, 4, 5}, remembered 7
    // gives row 5, while remembered 2 gives row 2.
    return int(offered.size()) - 1;
}

QString CIEFileTypes::DialogFilter(int index)
{
    const Type &type = At(index);
    return QStringLiteral("%1 (*.%2);;All Files (*)").arg(type.text, type.extension);
}

QString CIEFileTypes::PathSetting(int index, bool importing)
{
    return At(index).extension + QLatin1Char(importing ? 'i' : 'e');
}

bool CIEFileTypes::CompleteExportPath(const QString &typed, int index, QString &path)
{
    path = typed.trimmed();
    // A trailing '/' or a path naming an existing folder has no file name to write.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir())
        return false;
    const QString name = QFileInfo(path).fileName();
    // The '.' is sought in the file name only, so for type 1 "/tmp/a.b/notes" becomes
    // "/tmp/a.b/notes.csv", "report.v2" is kept as typed and ".csv" is refused.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot == 0)
        return false; // only an extension
    if (dot < 0)
        path += QLatin1Char('.') + At(index).extension;
    return true;
}
