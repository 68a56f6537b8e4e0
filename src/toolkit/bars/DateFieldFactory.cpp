// Date fields over the program's date picker, with its "none" check for no date.
#include "toolkit/bars/DateFieldFactory.h"

#include "toolkit/navigator/DatePickerCtrl.h"

// The picker is built with a second argument of true and is then set to the null date, so every
// new field starts out showing no date.
QWidget *CreateDateField(QWidget *parent)
{
    auto *picker = new CDatePickerCtrl(parent, true);
    picker->SetDateTime(CDateTime::Null());
    return picker;
}

CDateTime DateFieldValue(const QWidget *field)
{
    // A widget that is not a date picker, a picker whose GetDateTime fails, and an invalid date
    // all give the null date, so callers test one value for "no date".
    const auto *picker = qobject_cast<const CDatePickerCtrl *>(field);
    CDateTime date;
    if (!picker || !picker->GetDateTime(date) || !date.IsValid())
        return CDateTime::Null();
    return date;
}

bool DateFieldReadable(const QWidget *field)
{
    // Only a picker whose GetDateTime fails reports false; a widget that is not a picker counts as
    // readable, and the date read here is thrown away.
    const auto *picker = qobject_cast<const CDatePickerCtrl *>(field);
    CDateTime date;
    return !picker || picker->GetDateTime(date);
}

void SetDateFieldValue(QWidget *field, const CDateTime &date)
{
    // An invalid date goes to the picker as the null date; a widget that is not a picker is left
    // untouched.
    if (auto *picker = qobject_cast<CDatePickerCtrl *>(field))
        picker->SetDateTime(date.IsValid() ? date : CDateTime::Null());
}

void OnDateFieldChanged(QWidget *field, std::function<void()> changed)
{
    // The callback moves into the lambda and the picker is the connection's context, so the call
    // stops when the picker is destroyed; other widgets get no connection.
    if (auto *picker = qobject_cast<CDatePickerCtrl *>(field))
        QObject::connect(picker, &CDatePickerCtrl::dateChanged, picker,
                         [changed = std::move(changed)] { changed(); });
}
