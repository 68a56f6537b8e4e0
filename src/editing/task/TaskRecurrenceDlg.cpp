// The Task Recurrence dialog's window.
#include "editing/task/TaskRecurrenceDlg.h"

#include "core/items/RecurrenceBits.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/EditorFields.h"
#include "editing/base/RecurrenceFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace RecurrenceFields;

namespace {

// Parents the button to the given widget and copies the Latin-1 name into its object name, so the
// name can be a short-lived buffer, as in RegenerateRow.
QRadioButton *Radio(QWidget *parent, const QString &text, const char *name)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

// A count left after a change is copied into the other counts of its period.
void SharesCount(QLineEdit *from, std::initializer_list<QLineEdit *> others)
{
    // The recipients are copied into a vector because the initializer_list's backing array ends
    // when SharesCount returns, while the lambda lives as long as `from`. The isModified test
    // skips editingFinished caused only by focus leaving an untouched field. Clearing the flag
    // afterwards stops a second editingFinished, such as Return followed by a focus change, from
    // copying again. For example, typing 4 in the daily Every field and tabbing away puts 4 in the
    // daily Regenerate field, with that field's own signals blocked.
    QObject::connect(from, &QLineEdit::editingFinished, from,
                     [from, others = std::vector<QLineEdit *>(others)] {
                         if (!from->isModified())
                             return;
                         for (QLineEdit *other : others) {
                             const QSignalBlocker block(other);
                             other->setText(from->text().trimmed());
                         }
                         from->setModified(false);
                     });
}

// The trailing stretch keeps the widgets packed to the left. The page layout takes ownership of
// the new row.
void AddRow(QVBoxLayout *page, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    row->addStretch();
    page->addLayout(row);
}

} // namespace

// m_model is built from the task before any widget exists, so Load can fill every page at the end.
// The Remove handler calls QDialog::accept directly, which skips this class's accept and therefore
// skips Gather and validation.
CTaskRecurrenceDlg::CTaskRecurrenceDlg(CTaskItem &task, bool readOnly, QWidget *parent)
    : QDialog(parent), m_model(task, readOnly)
{
    setWindowTitle(tr("Task Recurrence"));
    setObjectName(QStringLiteral("TaskRecurrenceDlg"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BuildPatternGroup());
    layout->addWidget(BuildRangeGroup());
    auto *buttons = MakeDialogButtons(this, m_model.CanRemove(), readOnly, [this] {
        m_model.RemoveRecurrence();
        QDialog::accept();
    });
    layout->addWidget(buttons);
    // Fixes the dialog at its layout's size hint so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Load();
    // In read-only mode the model's Ok always returns false, so focus starts on Cancel.
    if (readOnly)
        buttons->button(QDialogButtonBox::Cancel)->setFocus();
    // Runs last, after every page and button exists.
    ApplyReadingOrder(this);
}

// Hands the new radio and count field back through the reference parameters, so the caller's
// members are set. The row is its own widget, so its margins are zeroed to line it up with the
// rows AddRow builds directly in the page layout.
QWidget *CTaskRecurrenceDlg::RegenerateRow(QWidget *parent, QRadioButton *&radio, QLineEdit *&count,
                                           const char *name, const QString &unit)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The std::string temporary lasts until the end of this full expression, which is long enough
    // because Radio copies the name.
    radio = Radio(row, tr("Re&generate new task"), (std::string(name) + "Radio").c_str());
    count = NumberField(row, name, std::string(name) == "dailyRegenerate" ? 3 : 2);
    layout->addWidget(radio);
    layout->addWidget(count);
    layout->addWidget(new QLabel(unit + tr(" after each task is completed"), row));
    layout->addStretch();
    SelectsRadio(radio, {count});
    return row;
}

// Builds one page per period in the order Daily, Weekly, Monthly, Yearly. Every handler follows
// the same sequence: Gather the widgets into the form, change the form through the model, then
// Load it back. This keeps values typed on other rows and pages from being lost.
QWidget *CTaskRecurrenceDlg::BuildPatternGroup()
{
    auto *box = new QWidget(this);
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    QButtonGroup *group = nullptr;
    // AddPeriodPicker fills m_periods and hands back the period button group through `group`.
    m_pages = AddPeriodPicker(box, outer, m_periods, group);
    // ChoosePeriod resets the chosen period's fields from the start date, replacing whatever that
    // page showed before.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        Gather();
        m_model.ChoosePeriod(PeriodAt(id));
        Load();
    });

    // Daily.
    auto *daily = new QWidget(m_pages);
    auto *dl = new QVBoxLayout(daily);
    // The Regenerate radio sits inside its own row widget, not directly in the page. Qt's
    // auto-exclusivity only covers siblings, so this group is what makes the page's radios
    // exclusive.
    auto *dailyGroup = new QButtonGroup(daily);
    m_dailyEveryRadio = Radio(daily, tr("E&very"), "dailyEveryRadio");
    m_dailyEvery = NumberField(daily, "dailyEvery", 3);
    AddRow(dl, {m_dailyEveryRadio, m_dailyEvery, new QLabel(tr("day(s)"), daily)});
    dl->addWidget(
        RegenerateRow(daily, m_dailyRegenerateRadio, m_dailyRegenerate, "dailyRegenerate", tr("day(s)")));
    dl->addStretch();
    dailyGroup->addButton(m_dailyEveryRadio);
    dailyGroup->addButton(m_dailyRegenerateRadio);
    SelectsRadio(m_dailyEveryRadio, {m_dailyEvery});
    // The two daily counts mirror each other, whichever one is edited.
    SharesCount(m_dailyEvery, {m_dailyRegenerate});
    SharesCount(m_dailyRegenerate, {m_dailyEvery});
    m_pages->addWidget(daily);

    // Weekly: the boxes follow the locale's first day of the week.
    auto *weekly = new QWidget(m_pages);
    auto *wl = new QVBoxLayout(weekly);
    auto *weeklyGroup = new QButtonGroup(weekly);
    m_weeklyEveryRadio = Radio(weekly, tr("Recur e&very"), "weeklyEveryRadio");
    m_weeklyEvery = NumberField(weekly, "weeklyEvery", 2);
    AddRow(wl, {m_weeklyEveryRadio, m_weeklyEvery, new QLabel(tr("week(s) on:"), weekly)});
    auto *days = new QGridLayout;
    // The 20-pixel left margin indents the weekday boxes under the Recur every row.
    days->setContentsMargins(20, 0, 0, 0);
    MakeWeekdayBoxes(weekly, m_weekdays, m_weekdayOfBox);
    // Lays the seven boxes out four per row. For example, i = 5 gives row 5/4 = 1 and column 5%4 =
    // 1.
    for (int i = 0; i < 7; ++i) {
        QCheckBox *check = m_weekdays[std::size_t(i)];
        days->addWidget(check, i / 4, i % 4);
        // Weekdays only belong to the Every row, so clicking any box selects that row.
        connect(check, &QCheckBox::clicked, m_weeklyEveryRadio,
                [this] { m_weeklyEveryRadio->setChecked(true); });
    }
    wl->addLayout(days);
    wl->addWidget(RegenerateRow(weekly, m_weeklyRegenerateRadio, m_weeklyRegenerate, "weeklyRegenerate",
                                tr("week(s)")));
    wl->addStretch();
    weeklyGroup->addButton(m_weeklyEveryRadio);
    weeklyGroup->addButton(m_weeklyRegenerateRadio);
    SelectsRadio(m_weeklyEveryRadio, {m_weeklyEvery});
    SharesCount(m_weeklyEvery, {m_weeklyRegenerate});
    SharesCount(m_weeklyRegenerate, {m_weeklyEvery});
    m_pages->addWidget(weekly);

    // Monthly.
    auto *monthly = new QWidget(m_pages);
    auto *ml = new QVBoxLayout(monthly);
    auto *monthlyGroup = new QButtonGroup(monthly);
    m_monthlyDayRadio = Radio(monthly, tr("D&ay"), "monthlyDayRadio");
    m_monthlyDay = NumberField(monthly, "monthlyDay", 2);
    m_monthlyDayEvery = NumberField(monthly, "monthlyDayEvery", 2);
    AddRow(ml, {m_monthlyDayRadio, m_monthlyDay, new QLabel(tr("of every"), monthly), m_monthlyDayEvery,
                new QLabel(tr("month(s)"), monthly)});
    m_monthlyNthRadio = Radio(monthly, tr("Th&e"), "monthlyNthRadio");
    m_monthlyWeek = WeekCombo(monthly, "monthlyWeek");
    m_monthlyWeekday = WeekdayCombo(monthly, "monthlyWeekday");
    m_monthlyNthEvery = NumberField(monthly, "monthlyNthEvery", 2);
    AddRow(ml, {m_monthlyNthRadio, m_monthlyWeek, m_monthlyWeekday, new QLabel(tr("of every"), monthly),
                m_monthlyNthEvery, new QLabel(tr("month(s)"), monthly)});
    ml->addWidget(RegenerateRow(monthly, m_monthlyRegenerateRadio, m_monthlyRegenerate, "monthlyRegenerate",
                                tr("month(s)")));
    ml->addStretch();
    monthlyGroup->addButton(m_monthlyDayRadio);
    monthlyGroup->addButton(m_monthlyNthRadio);
    monthlyGroup->addButton(m_monthlyRegenerateRadio);
    SelectsRadio(m_monthlyDayRadio, {m_monthlyDay, m_monthlyDayEvery});
    SelectsRadio(m_monthlyNthRadio, {m_monthlyWeek, m_monthlyWeekday, m_monthlyNthEvery});
    // The three monthly counts mirror one another, so a count typed on one row carries over to the
    // others.
    SharesCount(m_monthlyDayEvery, {m_monthlyNthEvery, m_monthlyRegenerate});
    SharesCount(m_monthlyNthEvery, {m_monthlyDayEvery, m_monthlyRegenerate});
    SharesCount(m_monthlyRegenerate, {m_monthlyDayEvery, m_monthlyNthEvery});
    // activated fires only on user choice, not on the programmatic index changes Load makes.
    // Choosing Nth resets the Day row's day to the start's day.
    for (QComboBox *combo : {m_monthlyWeek, m_monthlyWeekday}) {
        connect(combo, &QComboBox::activated, this, [this] {
            Gather();
            m_model.ChooseMonthlyRow(TaskRecurrenceRow::Nth);
            Load();
        });
    }
    // Choosing the Day row resets the Nth row's week and weekday to those of the start date.
    connect(m_monthlyDayRadio, &QRadioButton::clicked, this, [this] {
        Gather();
        m_model.ChooseMonthlyRow(TaskRecurrenceRow::Every);
        Load();
    });
    m_pages->addWidget(monthly);

    // Yearly.
    auto *yearly = new QWidget(m_pages);
    auto *yl = new QVBoxLayout(yearly);
    auto *yearlyGroup = new QButtonGroup(yearly);
    m_yearlyDateRadio = Radio(yearly, tr("E&very"), "yearlyDateRadio");
    m_yearlyMonth = MonthCombo(yearly, "yearlyMonth");
    m_yearlyDay = NumberField(yearly, "yearlyDay", 2);
    AddRow(yl, {m_yearlyDateRadio, m_yearlyMonth, m_yearlyDay});
    m_yearlyNthRadio = Radio(yearly, tr("Th&e"), "yearlyNthRadio");
    m_yearlyWeek = WeekCombo(yearly, "yearlyWeek");
    m_yearlyWeekday = WeekdayCombo(yearly, "yearlyWeekday");
    m_yearlyNthMonth = MonthCombo(yearly, "yearlyNthMonth");
    AddRow(yl,
           {m_yearlyNthRadio, m_yearlyWeek, m_yearlyWeekday, new QLabel(tr("of"), yearly), m_yearlyNthMonth});
    yl->addWidget(RegenerateRow(yearly, m_yearlyRegenerateRadio, m_yearlyRegenerate, "yearlyRegenerate",
                                tr("year(s)")));
    yl->addStretch();
    yearlyGroup->addButton(m_yearlyDateRadio);
    yearlyGroup->addButton(m_yearlyNthRadio);
    yearlyGroup->addButton(m_yearlyRegenerateRadio);
    // Only the day field is tied to the date radio. The month combo is handled below.
    SelectsRadio(m_yearlyDateRadio, {m_yearlyDay});
    // Picking a month selects the date row. ChooseYearlyRow(Every) also resets the Nth row's week,
    // weekday and month from the start date.
    connect(m_yearlyMonth, &QComboBox::activated, this, [this] {
        Gather();
        m_model.ChooseYearlyRow(TaskRecurrenceRow::Every);
        Load();
    });
    // Any Nth combo selects the Nth row, which resets the date row's month and day to the start's.
    for (QComboBox *combo : {m_yearlyWeek, m_yearlyWeekday, m_yearlyNthMonth}) {
        connect(combo, &QComboBox::activated, this, [this] {
            Gather();
            m_model.ChooseYearlyRow(TaskRecurrenceRow::Nth);
            Load();
        });
    }
    connect(m_yearlyDateRadio, &QRadioButton::clicked, this, [this] {
        Gather();
        m_model.ChooseYearlyRow(TaskRecurrenceRow::Every);
        Load();
    });
    m_pages->addWidget(yearly);
    return box;
}

QWidget *CTaskRecurrenceDlg::BuildRangeGroup()
{
    // MakeRangeGroup fills m_range with the date and end-choice widgets used by Load, Gather and
    // accept.
    QWidget *box = MakeRangeGroup(this, tr("Range of recurrence"), 5, m_range);
    // SetStartDate keeps the old time of day and refills the by-date Monthly or Yearly row. Load
    // then shows those new values.
    CEditorFields::OnChanged(m_range.startDate, this, [this] {
        Gather();
        m_model.SetStartDate(CEditorFields::GetDate(m_range.startDate));
        Load();
    });
    // SetEndDate also turns on endsOn, so Load checks the ends-on radio and enables the end date
    // field.
    CEditorFields::OnChanged(m_range.endDate, this, [this] {
        Gather();
        m_model.SetEndDate(CEditorFields::GetDate(m_range.endDate));
        Load();
    });
    return box;
}

// Writes the whole form into the widgets, including the pages that are not shown. For Daily and
// Weekly, any row other than Regenerate shows the Every radio.
void CTaskRecurrenceDlg::Load()
{
    using Row = TaskRecurrenceRow;
    const TaskRecurrenceForm &f = m_model.Form();
    ShowPeriodPage(m_periods, m_pages, f.period);
    (f.dailyRow == Row::Regenerate ? m_dailyRegenerateRadio : m_dailyEveryRadio)->setChecked(true);
    SetNumber(m_dailyEvery, f.dailyEvery);
    SetNumber(m_dailyRegenerate, f.dailyRegenerate);
    (f.weeklyRow == Row::Regenerate ? m_weeklyRegenerateRadio : m_weeklyEveryRadio)->setChecked(true);
    SetNumber(m_weeklyEvery, f.weeklyEvery);
    SetNumber(m_weeklyRegenerate, f.weeklyRegenerate);
    ShowWeekdays(m_weekdays, m_weekdayOfBox, f.weekdays);
    (f.monthlyRow == Row::Regenerate ? m_monthlyRegenerateRadio
     : f.monthlyRow == Row::Nth      ? m_monthlyNthRadio
                                     : m_monthlyDayRadio)
        ->setChecked(true);
    SetNumber(m_monthlyDay, f.monthlyDay);
    SetNumber(m_monthlyDayEvery, f.monthlyDayEvery);
    SetIndex(m_monthlyWeek, f.monthlyWeek);
    SetIndex(m_monthlyWeekday, f.monthlyWeekday);
    SetNumber(m_monthlyNthEvery, f.monthlyNthEvery);
    SetNumber(m_monthlyRegenerate, f.monthlyRegenerate);
    (f.yearlyRow == Row::Regenerate ? m_yearlyRegenerateRadio
     : f.yearlyRow == Row::Nth      ? m_yearlyNthRadio
                                    : m_yearlyDateRadio)
        ->setChecked(true);
    SetIndex(m_yearlyMonth, f.yearlyMonth);
    SetNumber(m_yearlyDay, f.yearlyDay);
    SetIndex(m_yearlyWeek, f.yearlyWeek);
    SetIndex(m_yearlyWeekday, f.yearlyWeekday);
    SetIndex(m_yearlyNthMonth, f.yearlyNthMonth);
    SetNumber(m_yearlyRegenerate, f.yearlyRegenerate);
    CEditorFields::SetDate(m_range.startDate, f.start);
    CEditorFields::SetDate(m_range.endDate, f.end);
    {
        // Blocks the end-choice radios' signals while one is checked, so any handlers connected to
        // them stay quiet while the form is only being shown.
        const QSignalBlocker a(m_range.endsOn), b(m_range.noEnd);
        (f.endsOn ? m_range.endsOn : m_range.noEnd)->setChecked(true);
    }
    m_range.endDate->setEnabled(f.endsOn);
}

// The reverse of Load, except for the start and end dates. Those reach the model only through
// SetStartDate and SetEndDate, and accept reads pending dates through RangeDatesRead. For Monthly
// and Yearly, Regenerate is tested before Nth, and Every is the fallback.
void CTaskRecurrenceDlg::Gather()
{
    using Row = TaskRecurrenceRow;
    TaskRecurrenceForm &f = m_model.Form();
    f.dailyRow = m_dailyRegenerateRadio->isChecked() ? Row::Regenerate : Row::Every;
    f.dailyEvery = NumberOf(m_dailyEvery);
    f.dailyRegenerate = NumberOf(m_dailyRegenerate);
    f.weeklyRow = m_weeklyRegenerateRadio->isChecked() ? Row::Regenerate : Row::Every;
    f.weeklyEvery = NumberOf(m_weeklyEvery);
    f.weeklyRegenerate = NumberOf(m_weeklyRegenerate);
    f.weekdays = CheckedWeekdays(m_weekdays, m_weekdayOfBox);
    f.monthlyRow = m_monthlyRegenerateRadio->isChecked() ? Row::Regenerate
                   : m_monthlyNthRadio->isChecked()      ? Row::Nth
                                                         : Row::Every;
    f.monthlyDay = NumberOf(m_monthlyDay);
    f.monthlyDayEvery = NumberOf(m_monthlyDayEvery);
    f.monthlyWeek = m_monthlyWeek->currentIndex();
    f.monthlyWeekday = m_monthlyWeekday->currentIndex();
    f.monthlyNthEvery = NumberOf(m_monthlyNthEvery);
    f.monthlyRegenerate = NumberOf(m_monthlyRegenerate);
    f.yearlyRow = m_yearlyRegenerateRadio->isChecked() ? Row::Regenerate
                  : m_yearlyNthRadio->isChecked()      ? Row::Nth
                                                       : Row::Every;
    f.yearlyMonth = m_yearlyMonth->currentIndex();
    f.yearlyDay = NumberOf(m_yearlyDay);
    f.yearlyWeek = m_yearlyWeek->currentIndex();
    f.yearlyWeekday = m_yearlyWeekday->currentIndex();
    f.yearlyNthMonth = m_yearlyNthMonth->currentIndex();
    f.yearlyRegenerate = NumberOf(m_yearlyRegenerate);
    f.endsOn = m_range.endsOn->isChecked();
}

// Maps the model's bad field to a widget on the current form. The Yearly Every and Nth rows have
// no count, so a Yearly count always means the Regenerate field. Week, Weekday, Month and None
// focus nothing.
void CTaskRecurrenceDlg::FocusField(TaskRecurrenceField field)
{
    using Row = TaskRecurrenceRow;
    const TaskRecurrenceForm &f = m_model.Form();
    QWidget *target = nullptr;
    switch (field) {
    case TaskRecurrenceField::Start:
        target = m_range.startDate;
        break;
    case TaskRecurrenceField::End:
        target = m_range.endDate;
        break;
    case TaskRecurrenceField::Weekdays:
        target = m_weekdays[1];
        break;
    case TaskRecurrenceField::Day:
        target = f.period == Recur::Monthly ? m_monthlyDay : m_yearlyDay;
        break;
    case TaskRecurrenceField::Every:
        switch (f.period) {
        case Recur::Daily:
            target = f.dailyRow == Row::Regenerate ? m_dailyRegenerate : m_dailyEvery;
            break;
        case Recur::Weekly:
            target = f.weeklyRow == Row::Regenerate ? m_weeklyRegenerate : m_weeklyEvery;
            break;
        case Recur::Monthly:
            target = f.monthlyRow == Row::Regenerate ? m_monthlyRegenerate
                     : f.monthlyRow == Row::Nth      ? m_monthlyNthEvery
                                                     : m_monthlyDayEvery;
            break;
        default:
            target = m_yearlyRegenerate;
            break;
        }
        break;
    default:
        break;
    }
    if (target)
        target->setFocus();
}

// Gather runs before Ok so the model checks what the widgets show. If Ok fails, it has already
// warned the user, so the dialog just moves focus and stays open.
void CTaskRecurrenceDlg::accept()
{
    // Dates typed but not yet committed (OK by its shortcut keeps the focus where it is).
    if (!RangeDatesRead(this, m_range))
        return;
    Gather();
    if (!m_model.Ok()) {
        FocusField(m_model.GetBadField());
        return;
    }
    QDialog::accept();
}
