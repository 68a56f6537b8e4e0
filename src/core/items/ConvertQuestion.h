// The questions before events become tasks. A recurring event becomes one task as a whole: the
// series with every occurrence is deleted, so the question names each series it takes.
#pragma once

#include <QString>
#include <QStringList>

class ConvertQuestion
{
  public:
    // eventCount: the events to convert; seriesSubjects: the subjects of those that recur.
    // One event asks Yes/No; several ask whether the tasks get due dates (Yes/No/Cancel).
    static QString EventsToTasks(int eventCount, const QStringList &seriesSubjects);
};
