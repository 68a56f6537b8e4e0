// The import log and its texts.
#include "exchange/delimited/ImportLog.h"

#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/ImportFields.h"

QString CImportLog::ReasonText(int reason)
{
    // A reason is either the id of the field that failed or one of CImportLog's own constants. The
    // four date fields share "invalid date", and the two time fields share "invalid time".
    switch (reason) {
    case CImportFields::Subject:
        return QStringLiteral("empty subject");
    case CImportFields::StartDate:
    case CImportFields::EndDate:
    case CImportFields::DueDate:
    case CImportFields::DateCompleted:
        return QStringLiteral("invalid date");
    case CImportFields::StartTime:
    case CImportFields::EndTime:
        return QStringLiteral("invalid time");
    case DuplicateSkipped:
        return QStringLiteral("Duplicate is skipped");
    case DuplicateReplaced:
        return QStringLiteral("Duplicate is replaced");
    case EmptyRecord:
        return QStringLiteral("empty record");
    case FieldTooLong:
        // The limit is put into the text from CDelimitedFile, so the message follows any change to
        // kMaxFieldLength.
        return QStringLiteral("a field is longer than %1 characters").arg(CDelimitedFile::kMaxFieldLength);
    case OccurrenceOverlaps:
        return QStringLiteral("the occurrence of its series would overlap the next one");
    case SeriesOccurrence:
        return QStringLiteral("an occurrence of a task series cannot be changed on its own");
    default:
        // Any other value, 0 (an Entry's default) included, reads as "unknown".
        return QStringLiteral("unknown");
    }
}

QString CImportLog::EntryText(const Entry &entry)
{
    // The record number is written as it was stored; it counts the header line, so the first data
    // record under a header is record 2.
    return QStringLiteral("The record %1 is not imported. Reason: %2.")
        .arg(entry.record)
        .arg(ReasonText(entry.reason));
}

QStringList CImportLog::Lines() const
{
    QStringList lines;
    lines.reserve(int(m_entries.size()));
    // Each entry gives one line, in the order the entries were added.
    for (const Entry &entry : m_entries)
        lines << EntryText(entry);
    return lines;
}
