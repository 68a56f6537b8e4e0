// The import and export fields.
#include "exchange/delimited/ImportFields.h"

// The captions are also the header names that AutoMap matches, ignoring case. NotImported and any
// other id that is not a field give an empty text.
QString CImportFields::Caption(int field)
{
    switch (field) {
    case Subject:
        return QStringLiteral("Subject");
    case ItemType:
        return QStringLiteral("Item Type");
    case Categories:
        return QStringLiteral("Categories");
    case Notes:
        return QStringLiteral("Notes");
    case Hidden:
        return QStringLiteral("Hidden");
    case StartDate:
        return QStringLiteral("Start Date");
    case StartTime:
        return QStringLiteral("Start Time");
    case EndDate:
        return QStringLiteral("End Date");
    case EndTime:
        return QStringLiteral("End Time");
    case Location:
        return QStringLiteral("Location");
    case DueDate:
        return QStringLiteral("Due Date");
    case DateCompleted:
        return QStringLiteral("Date Completed");
    default:
        return QString();
    }
}

const std::vector<int> &CImportFields::Order(int kind)
{
    // The lists are built on the first call and returned by reference. Events have start and end
    // times and Location but no DueDate; tasks have DueDate and DateCompleted but no times or
    // Location.
    static const std::vector<int> events = {Subject, Location, StartDate, StartTime,  EndDate,
                                            EndTime, Hidden,   ItemType,  Categories, Notes};
    static const std::vector<int> tasks = {Subject, StartDate, DueDate,    DateCompleted,
                                           Hidden,  ItemType,  Categories, Notes};
    static const std::vector<int> none;
    // For any kind other than Events or Tasks the list is empty, so AutoMap maps nothing.
    return kind == Events ? events : kind == Tasks ? tasks : none;
}

bool CImportFields::IsDateField(int field)
{
    // These are the fields SampleQuestions checks with ParseDate. IsTimeField's fields are checked
    // with ParseTime instead.
    return field == StartDate || field == EndDate || field == DueDate || field == DateCompleted;
}

bool CImportFields::IsTimeField(int field)
{
    return field == StartTime || field == EndTime;
}
