// The questions before events become tasks.
#include "core/items/ConvertQuestion.h"

#include "core/system/StringTable.h"

namespace {
constexpr int kIdsEventToTask = 58019;
constexpr int kIdsTasksWithDueDates = 59434;

QString Quoted(const QStringList &subjects)
{
    // Each subject goes in double quotes and they are joined with commas, so A and B give "A",
    // "B".
    QStringList quoted;
    for (const QString &subject : subjects)
        quoted << QStringLiteral("\"%1\"").arg(subject);
    return quoted.join(QStringLiteral(", "));
}
} // namespace

QString ConvertQuestion::EventsToTasks(int eventCount, const QStringList &seriesSubjects)
{
    // Both counts must be one: a single recurring event names its series and says the whole series
    // goes.
    if (eventCount == 1 && seriesSubjects.size() == 1)
        return QStringLiteral("%1 is a recurring event. Converting it to a task deletes the whole series, "
                              "with every occurrence, and leaves one task in its place.\n\nAre you sure you "
                              "want to do this?")
            .arg(Quoted(seriesSubjects));
    if (eventCount == 1)
        return LoadResString(kIdsEventToTask);
    QString text = LoadResString(kIdsTasksWithDueDates);
    // With several events, the due-date question is kept, and any recurring events are named in
    // front of it.
    if (!seriesSubjects.isEmpty())
        text = QStringLiteral("Recurring events are among them (%1): each whole series, with every "
                              "occurrence, becomes one task.\n\n%2")
                   .arg(Quoted(seriesSubjects), text);
    return text;
}
