// A calendar of what a file the program writes must bring back when the program reads it again:
// a weekly series with one moved and one deleted occurrence, a yearly birthday, an all-day event
// over three days, a recurring and a completed task, notes that end in a line break and a date
// in 2047. Its dates lie ahead of today (a birthday's series aside), so that every reminder still
// counts when the items come back.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>
#include <QStringList>

class CCalendarDocument;
class CDataFile;

// The password of the protected data file the round trips start from.
inline const QString kRoundTripPassword = QStringLiteral("Sesame 7");

// Creates a protected data file at `path` (replacing it), opens it in `document` and stores the
// items into it.
HRESULT CreateRoundTripCalendar(CCalendarDocument &document, const QString &path);
// Stores the items into the open document.
HRESULT FillRoundTripCalendar(CCalendarDocument &document);

// Each event and task of the file in one line, sorted: what a round trip must keep (texts,
// times, series with their changed and deleted occurrences, reminders, item type, privacy),
// and nothing a copy may change (record ids, UIDs, the times an item was made and changed).
QStringList RoundTripItems(CDataFile &file);
