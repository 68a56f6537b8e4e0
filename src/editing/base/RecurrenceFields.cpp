// Shared fields of the recurrence dialogs.
#include "editing/base/RecurrenceFields.h"

#include "core/dates/WeekRules.h"
#include "core/items/RecurrenceBits.h"
#include "core/system/Messages.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/EditorFields.h"
#include "editing/base/SectionHeading.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <algorithm>

namespace RecurrenceFields {

// Only the length of the text is capped here, at nine characters; the width fits four zeros plus
// 12 pixels, whatever the count's size.
QLineEdit *NumberField(QWidget *parent, const char *name, int digits)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // What is typed stays as typed: a number the field cannot take (100 where two digits fit,
    // a letter) is refused by OK with its message and the focus on the field, not cut to another
    // number key by key. The length only keeps a stray paste out.
    edit->setMaxLength(9);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    return edit;
}

// Index 0 is "first" and index 4 is "last", in the order added.
QComboBox *WeekCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                   QStringLiteral("fourth"), QStringLiteral("last")});
    return box;
}

// Index 0 is Monday and index 6 is Sunday, whatever the locale's first day of the week, because
// the loop runs over Qt::Monday (1) to Qt::Sunday (7).
QComboBox *WeekdayCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    const QLocale locale;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        box->addItem(locale.dayName(day, QLocale::LongFormat));
    return box;
}

// Standalone names are used because each entry stands alone, not inside a date; index 0 is
// January.
QComboBox *MonthCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    const QLocale locale;
    for (int month = 1; month <= 12; ++month)
        box->addItem(locale.standaloneMonthName(month, QLocale::LongFormat));
    return box;
}

// Empty text, letters, and a number too large for an int all give 0, so the caller cannot tell
// them apart from a typed 0.
int NumberOf(const QLineEdit *edit)
{
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? value : 0;
}

// Signals are blocked so that a value set by the program reaches no slot connected to the field,
// such as a change handler.
void SetNumber(QLineEdit *edit, int value)
{
    const QSignalBlocker block(edit);
    edit->setText(QString::number(value));
}

// Signals are blocked so that a slot on currentIndexChanged does not run when the program selects
// an entry.
void SetIndex(QComboBox *box, int index)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

// Only textEdited and activated are used, and these come from the user alone, so filling the
// fields from a record never moves the selection; widgets other than line edits and combos are
// passed over. Each connection has the radio as its context, so it ends when the radio is
// destroyed.
void SelectsRadio(QRadioButton *radio, std::initializer_list<QWidget *> fields)
{
    for (QWidget *field : fields) {
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            QObject::connect(edit, &QLineEdit::textEdited, radio, [radio] { radio->setChecked(true); });
        else if (auto *box = qobject_cast<QComboBox *>(field))
            QObject::connect(box, &QComboBox::activated, radio, [radio] { radio->setChecked(true); });
    }
}

namespace {
constexpr std::uint32_t kPeriods[] = {Recur::Daily, Recur::Weekly, Recur::Monthly, Recur::Yearly};
} // namespace

// The index must lie in 0..3, the ids the period radios get in their group; it is not checked.
std::uint32_t PeriodAt(int index)
{
    return kPeriods[index];
}

// Radio i gets button id i, and its period is kPeriods[i]. The caller must add the pages to the
// returned stack in the same order, because ShowPeriodPage uses i as the page index too.
QStackedWidget *AddPeriodPicker(QWidget *box, QBoxLayout *outer, PeriodRadios &radios, QButtonGroup *&group)
{
    outer->addWidget(CSectionHeading::Create(QObject::tr("Recurrence pattern"), box));
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    auto *column = new QVBoxLayout;
    group = new QButtonGroup(box);
    const QString names[] = {QObject::tr("&Daily"), QObject::tr("&Weekly"), QObject::tr("&Monthly"),
                             QObject::tr("&Yearly")};
    const char *objects[] = {"daily", "weekly", "monthly", "yearly"};
    for (int i = 0; i < 4; ++i) {
        radios[std::size_t(i)] = new QRadioButton(names[i], box);
        radios[std::size_t(i)]->setObjectName(QString::fromLatin1(objects[i]));
        group->addButton(radios[std::size_t(i)], i);
        column->addWidget(radios[std::size_t(i)]);
    }
    column->addStretch();
    row->addLayout(column);
    auto *line = new QFrame(box);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);
    auto *pages = new QStackedWidget(box);
    // Stretch 1 gives the pages all the width the radio column and the line do not take.
    row->addWidget(pages, 1);
    return pages;
}

// A period that is not in kPeriods checks no radio and leaves the page as it was; the blocker
// silences only the checked radio while it changes.
void ShowPeriodPage(const PeriodRadios &radios, QStackedWidget *pages, std::uint32_t period)
{
    for (int i = 0; i < 4; ++i) {
        if (kPeriods[i] == period) {
            const QSignalBlocker block(radios[std::size_t(i)]);
            radios[std::size_t(i)]->setChecked(true);
            pages->setCurrentIndex(i);
        }
    }
}

// Box i shows the i-th day from the first day of the week. For example, with Sunday first,
// GetFirstDayOfWeek gives 6 and first is 7. Box 0 then gets Qt day (6+0)%7+1 = 7, Sunday, and
// weekdayOf 7%7+1 = 1. Box 1 gets Qt day 1, Monday, and weekdayOf 2.
void MakeWeekdayBoxes(QWidget *parent, WeekdayBoxes &boxes, BoxWeekdays &weekdayOf)
{
    const QLocale locale;
    // The program's first day of the week (Options), not the locale's.
    const int first = std::clamp(GetFirstDayOfWeek(), 0, 6) + 1; // 1 Monday .. 7 Sunday
    for (int i = 0; i < 7; ++i) {
        const int qtDay = (first - 1 + i) % 7 + 1;
        weekdayOf[std::size_t(i)] = qtDay % 7 + 1; // Qt Monday 1 .. Sunday 7 -> 2 .. 1
        auto *check = new QCheckBox(locale.dayName(qtDay, QLocale::LongFormat), parent);
        check->setObjectName(QStringLiteral("weekday%1").arg(i));
        boxes[std::size_t(i)] = check;
    }
}

// Each box is mapped through weekdayOf, so the bits mean the same day whatever the box order; bits
// outside the seven weekday bits have no effect.
void ShowWeekdays(const WeekdayBoxes &boxes, const BoxWeekdays &weekdayOf, std::uint32_t bits)
{
    for (int i = 0; i < 7; ++i)
        boxes[std::size_t(i)]->setChecked(bits & Recur::WeekdayBit(weekdayOf[std::size_t(i)]));
}

// This is the reverse of ShowWeekdays: with no box checked it returns 0.
std::uint32_t CheckedWeekdays(const WeekdayBoxes &boxes, const BoxWeekdays &weekdayOf)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 7; ++i) {
        if (boxes[std::size_t(i)]->isChecked())
            bits |= Recur::WeekdayBit(weekdayOf[std::size_t(i)]);
    }
    return bits;
}

QWidget *MakeRangeGroup(QWidget *parent, const QString &heading, int headingColumns, RangeFields &fields)
{
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // The heading spans headingColumns columns of row 0. The rows below use columns 0..3, and
    // column 4 takes the spare width so the fields stay at the left.
    grid->addWidget(CSectionHeading::Create(heading, box), 0, 0, 1, headingColumns);
    fields.startDate = CEditorFields::CreateDateField(box, QStringLiteral("startDate"));
    fields.endDate = CEditorFields::CreateDateField(box, QStringLiteral("endDate"));
    fields.noEnd = new QRadioButton(QObject::tr("Does not end"), box);
    fields.noEnd->setObjectName(QStringLiteral("noEnd"));
    fields.endsOn = new QRadioButton(QObject::tr("Ends &on:"), box);
    fields.endsOn->setObjectName(QStringLiteral("endsOn"));
    auto *startLabel = new QLabel(QObject::tr("&Start:"), box);
    startLabel->setBuddy(fields.startDate);
    grid->addWidget(startLabel, 1, 0);
    grid->addWidget(fields.startDate, 1, 1);
    grid->addWidget(fields.noEnd, 1, 2);
    grid->addWidget(fields.endsOn, 2, 2);
    grid->addWidget(fields.endDate, 2, 3);
    grid->setColumnStretch(4, 1);
    // The end date's enabled state follows each toggle of "Ends on:".
    QObject::connect(fields.endsOn, &QRadioButton::toggled, fields.endDate, &QWidget::setEnabled);
    return box;
}

bool RangeDatesRead(QWidget *dialog, const RangeFields &fields)
{
    // The start date is read first, so with both fields wrong the focus lands on the start date.
    // Both fields are committed, but the text of a disabled end date is not refused.
    for (QWidget *field : {fields.startDate, fields.endDate}) {
        CEditorFields::CommitText(field);
        if (field->isEnabled() && CEditorFields::HoldsUnreadText(field)) {
            ShowWarningText(EditingText(EditText::PatternNotValid), dialog);
            field->setFocus();
            return false;
        }
    }
    return true;
}

QDialogButtonBox *MakeDialogButtons(QDialog *dialog, bool canRemove, bool readOnly,
                                    std::function<void()> remove)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // With ResetRole the button emits neither accepted nor rejected, so the dialog stays open
    // unless `remove` closes it.
    auto *removeButton = buttons->addButton(QObject::tr("&Remove recurrence"), QDialogButtonBox::ResetRole);
    removeButton->setObjectName(QStringLiteral("removeRecurrence"));
    removeButton->setEnabled(canRemove);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!readOnly);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(removeButton, &QPushButton::clicked, dialog, std::move(remove));
    return buttons;
}

} // namespace RecurrenceFields
