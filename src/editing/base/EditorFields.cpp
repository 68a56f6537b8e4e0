// Date, time and duration fields of the editing dialogs on the toolkit's controls.
#include "editing/base/EditorFields.h"

#include "editing/base/EditingStrings.h"
#include "toolkit/controls/DurationComboBox.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QLineEdit>

// The picker is owned by `parent` through Qt's parent-child ownership, as are the time and
// duration boxes below.
QWidget *CEditorFields::CreateDateField(QWidget *parent, const QString &objectName)
{
    auto *picker = new CDatePickerCtrl(parent);
    picker->setObjectName(objectName);
    return picker;
}

QWidget *CEditorFields::CreateTimeField(QWidget *parent, const QString &objectName)
{
    auto *box = new CTimeComboBox(parent);
    box->setObjectName(objectName);
    // The editors' relative entries (a reminder moved by "+2 days") may reach ten years.
    box->SetMaxDuration();
    return box;
}

// zeroEntry decides whether the preset list starts with a zero span.
QComboBox *CEditorFields::CreateDurationField(QWidget *parent, const QString &objectName, bool zeroEntry)
{
    auto *box = new CDurationComboBox(parent);
    box->setObjectName(objectName);
    box->FillList(zeroEntry);
    return box;
}

// A null field is ignored. The text chosen is the picker's inner edit or the combo's line edit. A
// combo that is not editable has no line edit, so it only gets the focus.
void CEditorFields::FocusRefused(QWidget *field)
{
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    QLineEdit *text = nullptr;
    if (auto *picker = qobject_cast<CDatePickerCtrl *>(field))
        text = picker->Edit();
    else if (auto *box = qobject_cast<QComboBox *>(field))
        text = box->lineEdit();
    if (text)
        text->selectAll();
}

// Three failures collapse to CDateTime::Invalid(): the widget is not a date picker, its text does
// not read as a date, or the date read is not valid.
CDateTime CEditorFields::GetDate(const QWidget *field)
{
    const auto *picker = qobject_cast<const CDatePickerCtrl *>(field);
    CDateTime date;
    if (!picker || !picker->GetDateTime(date) || !date.IsValid())
        return CDateTime::Invalid();
    return date;
}

// Skipped while the field holds unread text, so the text the dialog refuses stays in place.
// Signals are blocked until the function returns, so a value set by code does not fire OnChanged
// callbacks.
void CEditorFields::SetDate(QWidget *field, const CDateTime &date)
{
    auto *picker = qobject_cast<CDatePickerCtrl *>(field);
    if (!picker || !date.IsValid() || HoldsUnreadText(field))
        return;
    const QSignalBlocker block(picker);
    picker->SetDateTime(date);
}

// Unlike GetDate, a time that reads successfully is returned without a further IsValid check.
CDateTime CEditorFields::GetTime(const QWidget *field)
{
    const auto *box = qobject_cast<const CTimeComboBox *>(field);
    CDateTime time;
    if (!box || !box->GetTime(time))
        return CDateTime::Invalid();
    return time;
}

void CEditorFields::SetTime(QWidget *field, const CDateTime &time)
{
    auto *box = qobject_cast<CTimeComboBox *>(field);
    if (!box || !time.IsValid() || HoldsUnreadText(field))
        return;
    const QSignalBlocker block(box);
    box->SetTime(time);
}

// A box that is not a duration box returns false and leaves `span` untouched.
bool CEditorFields::GetDuration(const QComboBox *field, CDateSpan &span)
{
    const auto *box = qobject_cast<const CDurationComboBox *>(field);
    return box && box->GetDuration(span);
}

// A valid duration gives 0. Otherwise the model state picks the message: kTooLong gives
// ShorterDuration (59250), and any other state, or a box that is not a duration box, gives
// DurationNotValid (59251).
int CEditorFields::DurationProblem(const QComboBox *field)
{
    CDateSpan span;
    if (GetDuration(field, span))
        return 0;
    const auto *box = qobject_cast<const CDurationComboBox *>(field);
    const bool tooLong = box && box->Model().State() == CDurationComboModel::kTooLong;
    return tooLong ? EditText::ShorterDuration : EditText::DurationNotValid;
}

// Duration boxes and all other widgets report false, so SetDate and SetTime treat only date and
// time fields specially.
bool CEditorFields::HoldsUnreadText(const QWidget *field)
{
    if (const auto *picker = qobject_cast<const CDatePickerCtrl *>(field)) {
        CDateTime date;
        return !picker->GetDateTime(date);
    }
    if (const auto *box = qobject_cast<const CTimeComboBox *>(field)) {
        CDateTime time;
        return !box->GetTime(time);
    }
    return false;
}

void CEditorFields::SetDuration(QComboBox *field, const CDateSpan &span)
{
    auto *box = qobject_cast<CDurationComboBox *>(field);
    if (!box)
        return;
    const QSignalBlocker block(box);
    box->SetDuration(span);
}

// Widgets that are none of the three field types are ignored.
void CEditorFields::CommitText(QWidget *field)
{
    if (auto *date = qobject_cast<CDatePickerCtrl *>(field))
        date->CommitText();
    else if (auto *time = qobject_cast<CTimeComboBox *>(field))
        time->CommitText();
    else if (auto *duration = qobject_cast<CDurationComboBox *>(field))
        duration->CommitText();
}

// The connection uses `context` as its receiver, so it is dropped when `context` is destroyed. The
// lambda holds its own copy of `changed`, so the caller's function object need not outlive the
// call. Other widget types get no connection.
void CEditorFields::OnChanged(QWidget *field, QObject *context, const std::function<void()> &changed)
{
    if (auto *date = qobject_cast<CDatePickerCtrl *>(field)) {
        // Every change, typed or picked, as Qt's date field reported it: the dialogs follow the
        // field while the user types.
        QObject::connect(date, &CDatePickerCtrl::dateChanged, context, [changed] { changed(); });
    } else if (auto *time = qobject_cast<CTimeComboBox *>(field)) {
        QObject::connect(time, &CTimeComboBox::timeChanged, context, [changed] { changed(); });
    } else if (auto *duration = qobject_cast<CDurationComboBox *>(field)) {
        QObject::connect(duration, &CDurationComboBox::durationChanged, context, [changed] { changed(); });
    }
}
