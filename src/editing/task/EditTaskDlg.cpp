// The task editor's window: sections Task, Dates, Status, Reminder and Notes, the categories row
// and the item toolbar beside OK and Cancel.
#include "editing/task/EditTaskDlg.h"

#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/MasterList.h"
#include "core/system/Messages.h"
#include "core/system/SystemUtilities.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/EditorFields.h"
#include "editing/base/EditorWidgets.h"
#include "editing/base/ItemKey.h"
#include "editing/base/NotesEdit.h"
#include "editing/base/PrintPort.h"
#include "editing/base/ReminderOptionsPort.h"
#include "editing/base/ReminderWindowPort.h"
#include "editing/base/ReminderWindowsGate.h"
#include "editing/base/SectionHeading.h"
#include "editing/task/PriorityComboDelegate.h"
#include "editing/task/TaskRecurrenceDlg.h"
#include "editing/task/TaskStore.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace EditorWidgets;

namespace {

CDatePickerCtrl *NoneDateField(QWidget *parent, const char *name)
{
    // Every task date field is built with true as the picker's second argument. HasDate reads the
    // picker's none box.
    auto *picker = new CDatePickerCtrl(parent, true);
    picker->setObjectName(QString::fromLatin1(name));
    return picker;
}

bool HasDate(const CDatePickerCtrl *picker)
{
    // A picker without a none box always counts as holding a date. With a box, its tick decides.
    return picker->NoneBox() ? picker->NoneBox()->isChecked() : true;
}

// Shows a date, or none when `has` is off (the date stays in the field for when it is ticked).
// Typed text that is no date stays, for OK to refuse.
void ShowDate(CDatePickerCtrl *picker, const CDateTime &date, bool has)
{
    if (CEditorFields::HoldsUnreadText(picker))
        return;
    // Blocking the picker's signals keeps the model's value, once shown, from being sent back to
    // the model as an edit.
    const QSignalBlocker block(picker);
    // An invalid date leaves the field's previous date in place.
    if (date.IsValid())
        picker->SetDateTime(date);
    if (picker->NoneBox()) {
        const QSignalBlocker blockBox(picker->NoneBox());
        picker->NoneBox()->setChecked(has);
    }
}

} // namespace

CEditTaskDlg::CEditTaskDlg(std::unique_ptr<CItemRef> holder, const TaskEditorContext &context, bool readOnly,
                           QWidget *parent, const EventEditorSettings &settings)
    : CDialogEx(parent), m_model(std::move(holder), readOnly, settings), m_context(context)
{
    setObjectName(QStringLiteral("EditTaskDlg"));
    setSizeGripEnabled(true);
    // Load's result decides whether the widgets are filled and the reminder window held. The form
    // is built either way.
    m_loaded = m_model.Load();
    BuildForm();
    // When loading fails, this unexpanded size stays the initial size that accept later passes to
    // the save.
    m_initialSize = size();
    if (m_loaded) {
        LoadWidgets();
        // The size the window opens at: the layout widens a window whose fields need more room.
        m_initialSize = size().expandedTo(minimumSizeHint());
        // The kept size is restored after the initial size is recorded, so the recorded size is
        // the layout's, not the kept one.
        RestoreKeptSize(*this, m_model.GetTask());
    }
    if (readOnly) {
        // Besides OK being disabled, accept itself returns at once for a read-only model.
        m_ok->setEnabled(false);
        m_subject->setFocus();
    }
    // The reminder window of the edited task stays disabled while its editor is open; without a
    // main window the editor comes up on that window's screen.
    if (m_loaded && m_context.reminderWindows &&
        m_context.reminderWindows->IsReminderWindowOpen(ReminderKey())) {
        // The hold is recorded in m_holdsReminder, so ReleaseReminderWindow lets it go only once,
        // whether from reject, delete or the destructor.
        m_context.reminderWindows->HoldReminderWindow(ReminderKey(), true);
        m_holdsReminder = true;
        if (!parent)
            CenterOnMonitorOf(m_context.reminderWindows->GetReminderWindow(ReminderKey()));
    }
}

CEditTaskDlg::~CEditTaskDlg()
{
    // The percent field reports its text when it loses the focus, which its destruction can
    // bring about after this editor's part is gone.
    m_percent->lineEdit()->disconnect(this);
    // Releasing here covers closes that bypass this class's reject, such as a successful save.
    ReleaseReminderWindow();
}

CItemKey CEditTaskDlg::ReminderKey()
{
    // The key is built anew from the holder on each call.
    CItemKey key;
    key.kind = CCalendarItem::KindTask;
    key.itemId = m_model.GetHolder().GetRecordId();
    key.occurrence = m_model.GetHolder().GetOccurrenceDate();
    return key;
}

void CEditTaskDlg::ReleaseReminderWindow()
{
    if (!m_holdsReminder)
        return;
    // The flag is cleared before the call, so a second release does nothing.
    m_holdsReminder = false;
    if (m_context.reminderWindows)
        m_context.reminderWindows->HoldReminderWindow(ReminderKey(), false);
}

void CEditTaskDlg::BuildForm()
{
    auto *layout = new QVBoxLayout(this);

    // Task.
    layout->addWidget(CSectionHeading::Create(tr("Task"), this));
    auto *taskGrid = new QGridLayout;
    m_subject = MakeSubjectField(this, CTaskEditorModel::kMaxSubject);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("type"));
    if (const IItemTypeCatalog *types = GetItemTypeCatalog())
        FillTypeChoices(*m_type, *types);
    m_priority = new QComboBox(this);
    m_priority->setObjectName(QStringLiteral("priority"));
    // Priorities 0 to 4 carry their number as item data, and the index equals the priority.
    // LoadWidgets relies on this when it sets the index from form.priority.
    for (int p = 0; p <= 4; ++p)
        m_priority->addItem(GetPriorityName(p), p);
    CPriorityComboDelegate::Install(*m_priority);
    auto *subjectLabel = new QLabel(tr("Su&bject:"), this);
    subjectLabel->setBuddy(m_subject);
    auto *typeLabel = new QLabel(tr("&Type:"), this);
    typeLabel->setBuddy(m_type);
    auto *priorityLabel = new QLabel(tr("&Priority:"), this);
    priorityLabel->setBuddy(m_priority);
    taskGrid->addWidget(subjectLabel, 0, 0);
    taskGrid->addWidget(m_subject, 0, 1, 1, 3);
    taskGrid->addWidget(typeLabel, 1, 0);
    taskGrid->addWidget(m_type, 1, 1);
    taskGrid->addWidget(priorityLabel, 1, 2);
    taskGrid->addWidget(m_priority, 1, 3);
    taskGrid->setColumnStretch(1, 1);
    layout->addLayout(taskGrid);

    // Dates and status.
    auto *datesHead = new QHBoxLayout;
    // The heading's rule runs on to the icons at the right.
    datesHead->addWidget(CSectionHeading::Create(tr("Dates"), this), 1);
    m_occurrenceIcon = new QLabel(this);
    m_occurrenceIcon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16));
    m_occurrenceIcon->setToolTip(tr("One occurrence of a recurring task"));
    m_seriesIcon = new QLabel(this);
    m_seriesIcon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16));
    m_seriesIcon->setToolTip(tr("A recurring task"));
    datesHead->addWidget(m_occurrenceIcon);
    datesHead->addWidget(m_seriesIcon);
    layout->addLayout(datesHead);
    auto *dates = new QGridLayout;
    m_due = NoneDateField(this, "dueDate");
    m_start = NoneDateField(this, "startDate");
    m_completion = NoneDateField(this, "completionDate");
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("status"));
    // The status index is the status value itself. LoadDates sets it straight from form.status,
    // and the model gets the index back.
    for (int s = 0; s <= 4; ++s)
        m_status->addItem(GetTaskStatusName(s));
    m_percent = new QComboBox(this);
    m_percent->setObjectName(QStringLiteral("percent"));
    m_percent->setEditable(true);
    m_percent->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is what is read: the entries are offered in the list, never completed into
    // the text ("5" would become "50%").
    m_percent->setCompleter(nullptr);
    // The entries are 0, 25, 50, 75 and 100, so an entry's index times 25 is its percentage.
    // LoadDates and ChoosePercentEntry depend on this.
    for (int e = 0; e <= 4; ++e)
        m_percent->addItem(FormatPercent(e * 25));
    MakeSeriesButtons(this, m_recurrence, m_modifySeries);
    auto addPair = [&](int row, int column, const QString &text, QWidget *field) {
        // Each label is the buddy of the field beside it, so its mnemonic focuses that field.
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        dates->addWidget(label, row, column);
        dates->addWidget(field, row, column + 1);
    };
    addPair(0, 0, tr("&Due date:"), m_due);
    addPair(1, 0, tr("Start dat&e:"), m_start);
    addPair(2, 0, tr("Date &completed:"), m_completion);
    addPair(0, 2, tr("St&atus:"), m_status);
    addPair(1, 2, tr("% Comp&lete:"), m_percent);
    dates->addWidget(m_recurrence, 2, 2);
    dates->addWidget(m_modifySeries, 2, 3);
    dates->setColumnStretch(4, 1);
    layout->addLayout(dates);

    // Reminder.
    layout->addWidget(CSectionHeading::Create(tr("Reminder"), this));
    auto *reminderRow = new QHBoxLayout;
    m_notify = new QCheckBox(tr("Noti&fy:"), this);
    m_notify->setObjectName(QStringLiteral("notify"));
    m_reminderDate = CEditorFields::CreateDateField(this, QStringLiteral("reminderDate"));
    m_reminderTime = CEditorFields::CreateTimeField(this, QStringLiteral("reminderTime"));
    if (auto *time = qobject_cast<CTimeComboBox *>(m_reminderTime))
        time->SetRelativeInput(true);
    m_setup = new QPushButton(tr("Set&up..."), this);
    m_setup->setObjectName(QStringLiteral("reminderSetup"));
    QToolBar *reminderBar = MakeReminderBar(this, m_topmost);
    reminderRow->addWidget(m_notify);
    reminderRow->addWidget(m_reminderDate);
    reminderRow->addWidget(m_reminderTime);
    reminderRow->addWidget(m_setup);
    reminderRow->addWidget(reminderBar);
    reminderRow->addStretch();
    layout->addLayout(reminderRow);

    // Notes, categories, and the item toolbar beside OK and Cancel.
    m_notes = AddNotesSection(this, layout, CTaskEditorModel::kMaxNotes);
    AddCategoriesRow(this, layout, CTaskEditorModel::kMaxCategories, m_categoriesButton, m_categories);
    layout->addLayout(MakeFootRow(this, m_item, m_ok));

    // The tab order runs down the sections, and in the dates grid the left column comes before the
    // right.
    setTabOrder(m_subject, m_type);
    setTabOrder(m_type, m_priority);
    setTabOrder(m_priority, m_due);
    setTabOrder(m_due, m_start);
    setTabOrder(m_start, m_completion);
    setTabOrder(m_completion, m_status);
    setTabOrder(m_status, m_percent);
    setTabOrder(m_percent, m_recurrence);
    setTabOrder(m_recurrence, m_modifySeries);
    setTabOrder(m_modifySeries, m_notify);
    setTabOrder(m_notify, m_reminderDate);
    setTabOrder(m_reminderDate, m_reminderTime);
    setTabOrder(m_reminderTime, m_setup);
    setTabOrder(m_setup, m_notes);
    setTabOrder(m_notes, m_categoriesButton);
    setTabOrder(m_categoriesButton, m_categories);

    // Wiring: every change goes to the model, which tells what the form shows next.
    auto after = [this](auto apply) {
        return [this, apply] {
            // m_filling is on while the form is filled from the model, so the signals that filling
            // raises do not go back to the model.
            if (m_filling)
                return;
            apply();
            // One change can move other values, so the dates and control states are shown again
            // from the model after each change.
            LoadDates();
            RefreshStates();
        };
    };
    connect(m_status, &QComboBox::activated, this,
            after([this] { m_model.ChooseStatus(m_status->currentIndex()); }));
    connect(m_percent, &QComboBox::activated, this,
            after([this] { m_model.ChoosePercentEntry(m_percent->currentIndex()); }));
    // A percent typed is read when the field is left or Enter ends it.
    connect(m_percent->lineEdit(), &QLineEdit::editingFinished, this, after([this] { CommitPercent(); }));
    connect(m_priority, &QComboBox::activated, this,
            after([this] { m_model.SetPriority(m_priority->currentIndex()); }));
    // A date typed key by key passes through days a person does not mean ("2" on the way to
    // "20", before the start): the due and start dates couple once the field is left, a choice
    // or a tick at once.
    const auto applyDue = after([this] {
        // An unticked due date clears it. A date the model refuses sets m_dueRefused, which accept
        // reads after moving the focus.
        if (!HasDate(m_due))
            m_model.SetDueNone(true);
        else if (!m_model.SetDueDate(CEditorFields::GetDate(m_due)))
            m_dueRefused = true;
    });
    const auto applyStart = after([this] {
        if (!HasDate(m_start))
            m_model.SetStartNone(true);
        else
            m_model.SetStartDate(CEditorFields::GetDate(m_start));
    });
    connect(m_due, &CDatePickerCtrl::dateChanged, this, [this, applyDue] {
        // A change raised while the date is still being typed is ignored. The dateCommitted
        // connection applies it once the field commits.
        if (m_due->IsCommitted())
            applyDue();
    });
    connect(m_due, &CDatePickerCtrl::dateCommitted, this, applyDue);
    connect(m_start, &CDatePickerCtrl::dateChanged, this, [this, applyStart] {
        if (m_start->IsCommitted())
            applyStart();
    });
    connect(m_start, &CDatePickerCtrl::dateCommitted, this, applyStart);
    connect(m_completion, &CDatePickerCtrl::dateChanged, this, after([this] {
                // The completion date is sent together with whether its field is unticked, in one
                // call.
                m_model.SetCompletionDate(CEditorFields::GetDate(m_completion), !HasDate(m_completion));
            }));
    CEditorFields::OnChanged(m_reminderDate, this, after([this] {
                                 m_model.SetReminderDate(CEditorFields::GetDate(m_reminderDate));
                             }));
    if (auto *time = qobject_cast<CTimeComboBox *>(m_reminderTime)) {
        connect(time, &CTimeComboBox::timeChanged, this, [this, after](int kind, double spanDays) {
            // The wrapper is built and called at once, so the m_filling check and the refresh
            // apply to every time change.
            after([this, kind, spanDays] {
                // Kind 0 is a time of day. Any other kind goes to the model as a shift of the
                // reminder by spanDays days.
                if (kind == 0)
                    m_model.SetReminderTime(CEditorFields::GetTime(m_reminderTime));
                else
                    m_model.ApplyReminderShift(kind, CDateSpan(spanDays));
            })();
        });
    }
    connect(m_notify, &QCheckBox::toggled, this,
            after([this] { m_model.SetReminderOn(m_notify->isChecked()); }));
    connect(m_subject, &CNotesEdit::notesChanged, this, [this] {
        if (m_filling)
            return;
        // The texts are gathered first, so the type prefix is looked for in the subject as just
        // typed.
        GatherTexts();
        if (const IItemTypeCatalog *types = GetItemTypeCatalog()) {
            const CCalendarItem::PrefixResult prefix = m_model.ApplyTypePrefix(*types);
            // A prefix that set the type can change much of the form, so every widget is filled
            // again.
            if (prefix == CCalendarItem::PrefixResult::Applied)
                LoadWidgets();
            else if (prefix == CCalendarItem::PrefixResult::UnknownPrefix)
                EditorWidgets::BeepUnknownPrefix(); // it names no item type: it stays in the subject
        }
    });
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        // Choosing a type bypasses the after wrapper: only the title and icon are refreshed, not
        // the dates or states.
        m_model.ChooseItemType(index);
        RefreshTitle();
    });
    ForwardToggle(m_topmost, this, m_filling, [this](bool on) { m_model.SetTopmost(on); });
    ForwardToggle(m_item.hidden, this, m_filling, [this](bool on) { m_model.SetHidden(on); });
    ForwardToggle(m_item.locked, this, m_filling, [this](bool on) { m_model.SetLocked(on); });
    connect(m_recurrence, &QPushButton::clicked, this, &CEditTaskDlg::OnRecurrence);
    connect(m_modifySeries, &QPushButton::clicked, this, &CEditTaskDlg::OnModifySeries);
    connect(m_categoriesButton, &QPushButton::clicked, this, &CEditTaskDlg::OnCategories);
    connect(m_item.print, &QAction::triggered, this, &CEditTaskDlg::OnPrint);
    // The program's print job prints what the editor holds, unsaved changes included.
    connect(this, &CEditTaskDlg::printRequested, this,
            [](const CItemKeyArray &keys) { RequestPrintJob(true, keys); });
    // Print stays disabled while the program has no print job port.
    m_item.print->setEnabled(HasPrintJobPort());
    connect(m_item.remove, &QAction::triggered, this, &CEditTaskDlg::OnDelete);
    connect(m_setup, &QPushButton::clicked, this, [this] {
        // A true result marks the task modified and refreshes the states, because the options act
        // on the task outside the form's setters.
        if (RunReminderOptions(m_model.GetTask(), m_model.IsReadOnly(), this))
            ReminderOptionsApplied();
    });
    // This is the size the constructor records as the initial size before loading can widen the
    // window.
    resize(540, 580);
}

void CEditTaskDlg::RefreshTitle()
{
    setWindowTitle(m_model.GetTitle());
    // The window shows the icons of the task's item type.
    if (const IItemTypeCatalog *types = GetItemTypeCatalog()) {
        const QIcon icon = TypeWindowIcon(*types, m_model.GetTask().GetItemTypeIndex());
        // A type whose catalog gives no icon leaves the window's icon as it was.
        if (!icon.isNull())
            SetDialogIcon(icon);
    }
}

void CEditTaskDlg::LoadWidgets()
{
    // The texts and toggles are set with m_filling on. The flag is turned off before LoadDates and
    // RefreshStates, which set and clear it themselves.
    m_filling = true;
    const TaskForm &form = m_model.GetForm();
    RefreshTitle();
    m_subject->SetStoredText(form.subject);
    m_notes->SetStoredText(form.notes);
    m_categories->setText(form.categories);
    m_type->setCurrentIndex(m_model.GetTask().GetItemTypeIndex());
    m_priority->setCurrentIndex(form.priority);
    m_item.hidden->setChecked(form.hidden);
    m_item.locked->setChecked(form.locked);
    m_filling = false;
    LoadDates();
    RefreshStates();
    // Filling the widgets must not count as an edit, so the modified flag is cleared last.
    m_model.ClearModified();
}

void CEditTaskDlg::LoadDates()
{
    m_filling = true;
    const TaskForm &form = m_model.GetForm();
    // Each date shows with its own flag: hasDue, hasStart, and completed for the completion date.
    ShowDate(m_due, form.due, form.hasDue);
    ShowDate(m_start, form.start, form.hasStart);
    ShowDate(m_completion, form.completion, form.completed);
    m_status->setCurrentIndex(form.status);
    // Text refused as a percentage stays in the field for the person to mend.
    const int entry = form.percent % 25 == 0 ? form.percent / 25 : -1;
    // While the model holds refused percent text, neither the entry nor the text is touched.
    if (!form.percentBad) {
        if (entry >= 0)
            m_percent->setCurrentIndex(entry);
        m_percent->setEditText(FormatPercent(form.percent));
    }
    {
        // The notify box is blocked as well as guarded by m_filling, so setting it raises no
        // toggled signal at all.
        const QSignalBlocker block(m_notify);
        m_notify->setChecked(form.reminderOn);
    }
    // Without a valid reminder, the date and time fields keep what they last showed.
    if (form.reminder.IsValid()) {
        CEditorFields::SetDate(m_reminderDate, form.reminder.DatePart());
        CEditorFields::SetTime(m_reminderTime, form.reminder);
    }
    m_filling = false;
}

void CEditTaskDlg::RefreshStates()
{
    // Setting the topmost toggle below raises its signal, and the flag is on while it does.
    m_filling = true;
    const bool readOnly = m_model.IsReadOnly();
    const TaskControlState s = m_model.GetControlState();
    m_status->setEnabled(s.statusEnabled);
    m_percent->setEnabled(s.percentEnabled);
    m_completion->setEnabled(s.completionEnabled);
    m_recurrence->setEnabled(s.recurrenceEnabled);
    m_modifySeries->setVisible(s.modifySeriesVisible);
    m_modifySeries->setEnabled(s.modifySeriesEnabled);
    m_occurrenceIcon->setVisible(s.occurrenceIcon);
    m_seriesIcon->setVisible(s.seriesIcon);
    m_notify->setEnabled(s.notifyEnabled);
    m_reminderDate->setEnabled(s.reminderEnabled);
    m_reminderTime->setEnabled(s.reminderEnabled);
    // The setup button needs both an enabled reminder and a reminder options port.
    m_setup->setEnabled(s.reminderEnabled && HasReminderOptionsPort());
    m_item.remove->setEnabled(s.deleteEnabled);
    m_item.hidden->setEnabled(s.hiddenEnabled);
    m_item.locked->setEnabled(s.lockedEnabled);
    m_topmost->setChecked(s.topmostChecked);
    m_topmost->setEnabled(s.topmostEnabled);
    ShowTextReadOnly(*m_subject, readOnly);
    ShowTextReadOnly(*m_notes, readOnly);
    // In read-only mode these fields are locked whatever the model's control state says.
    m_type->setEnabled(!readOnly);
    m_priority->setEnabled(!readOnly);
    m_due->setEnabled(!readOnly);
    m_start->setEnabled(!readOnly);
    m_categoriesButton->setEnabled(!readOnly);
    ShowTextReadOnly(*m_categories, readOnly);
    m_filling = false;
}

void CEditTaskDlg::GatherTexts()
{
    m_model.SetSubject(m_subject->GetStoredText());
    m_model.SetNotes(m_notes->GetStoredText());
    m_model.SetCategories(m_categories->text());
}

void CEditTaskDlg::CommitPercent()
{
    // A disabled percent field is not read.
    if (!m_percent->isEnabled())
        return;
    const QString text = m_percent->currentText();
    const TaskForm &form = m_model.GetForm();
    // Text that matches the model's percentage in its own format is no change and is not typed
    // again. Refused text is always sent again.
    if (!form.percentBad && text == FormatPercent(form.percent))
        return;
    m_model.TypePercent(text);
}

void CEditTaskDlg::FocusField(TaskField field)
{
    QWidget *target = nullptr;
    switch (field) {
    case TaskField::DueDate:
        target = m_due;
        break;
    case TaskField::StartDate:
        target = m_start;
        break;
    case TaskField::CompletionDate:
        target = m_completion;
        break;
    case TaskField::ReminderDate:
        target = m_reminderDate;
        break;
    case TaskField::ReminderTime:
        target = m_reminderTime;
        break;
    case TaskField::Percent:
        target = m_percent;
        break;
    case TaskField::None:
        break;
    }
    // TaskField::None leaves the focus where it is.
    if (target)
        target->setFocus();
}

void CEditTaskDlg::accept()
{
    // Without a store nothing can be saved, so OK leaves the editor open and unchanged.
    if (m_model.IsReadOnly() || !m_context.store)
        return;
    // Leaving a field commits what was typed there; a due date it refuses keeps the editor open.
    m_dueRefused = false;
    // Moving the focus to OK makes the field being left commit its text, which can set
    // m_dueRefused through applyDue.
    m_ok->setFocus();
    if (m_dueRefused) {
        m_due->setFocus();
        return;
    }
    // A date typed that is no date is refused on its field, not passed over for the one before.
    for (CDatePickerCtrl *picker : {m_due, m_start, m_completion}) {
        // The save stops here only for an enabled, ticked date field whose text it cannot read.
        if (picker->isEnabled() && HasDate(picker) && CEditorFields::HoldsUnreadText(picker)) {
            picker->setFocus();
            ShowWarningText(EditingText(EditText::InvalidDate), this);
            return;
        }
    }
    CEditorFields::CommitText(m_reminderTime);
    CommitPercent();
    // Unreadable reminder date text becomes an invalid date, so the save refuses it.
    if (m_reminderDate->isEnabled() && CEditorFields::HoldsUnreadText(m_reminderDate))
        m_model.SetReminderDate(CDateTime::Invalid());
    // Text that is not a time is no reminder time: the save refuses it instead of keeping the
    // time shown before; a time the field holds again is read.
    if (m_reminderTime->isEnabled()) {
        const CDateTime time = CEditorFields::GetTime(m_reminderTime);
        // A valid time is sent only when the model last refused the reminder time. Otherwise the
        // model already holds that time.
        if (!time.IsValid() || m_model.GetForm().reminderTimeBad)
            m_model.SetReminderTime(time);
    }
    // The texts are gathered last, after every field has committed.
    GatherTexts();
    CTaskSave save(m_model, *m_context.store);
    save.SetReminderWindows(m_context.reminderWindows);
    // The current size and the initial size go to the save together.
    switch (save.Save(size(), m_initialSize)) {
    case TaskSaveResult::Saved:
        // The base's accept and reject are called, not this class's reject, so the save question
        // is not asked again.
        CDialogEx::accept();
        break;
    case TaskSaveResult::Unchanged:
        // When nothing changed, the editor closes as cancelled.
        CDialogEx::reject();
        break;
    case TaskSaveResult::StayOpen:
        // The editor stays open with the model's values shown and the focus on the field the save
        // names.
        LoadDates();
        RefreshStates();
        FocusField(save.GetFocusField());
        break;
    }
}

void CEditTaskDlg::reject()
{
    // The question is asked only for a loaded, editable task while the data file is open, and only
    // when the task was modified and a store exists.
    if (m_loaded && !m_model.IsReadOnly() && IsDataFileOpen()) {
        GatherTexts();
        if (m_model.IsModifiedFlag() && m_context.store) {
            const int answer =
                AskQuestion(EditingText(EditText::SaveChangesQuestion), this, MessageButtons::YesNoCancel);
            if (answer == MessageResult::Cancel)
                return;
            if (answer == MessageResult::Yes) {
                // Yes goes through accept, which can keep the editor open when the save fails or
                // refuses a field.
                accept();
                return;
            }
        }
    }
    // The hold on the reminder window ends before the dialog closes.
    ReleaseReminderWindow();
    CDialogEx::reject();
}

void CEditTaskDlg::OnRecurrence()
{
    GatherTexts();
    if (m_context.store) {
        CTaskSave check(m_model, *m_context.store);
        // Dates that do not validate keep the recurrence dialog from opening, and the field the
        // check names gets the focus.
        if (!check.ValidateDates()) {
            FocusField(check.GetFocusField());
            return;
        }
    }
    CTaskRecurrenceDlg dialog(m_model.GetTask(), m_model.IsReadOnly(), this);
    CReminderWindowsGate::Hold gate;
    // A cancelled recurrence dialog changes nothing in the form.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The model learns whether the recurrence changed and whether a moved due date is kept. Then
    // the title, dates and states are shown again.
    m_model.RecurrenceChanged(dialog.IsChanged(), dialog.GetModel().KeepsMovedDueDate());
    RefreshTitle();
    LoadDates();
    RefreshStates();
}

void CEditTaskDlg::ReminderOptionsApplied()
{
    // The options were applied outside the model's setters, so the change is marked by hand.
    m_model.MarkModified();
    RefreshStates();
}

void CEditTaskDlg::OnModifySeries()
{
    m_model.ModifySeries();
    // Switching to the series changes the whole form, so every widget is filled again.
    LoadWidgets();
}

void CEditTaskDlg::OnCategories()
{
    // Nothing is set when no categories are returned.
    if (const auto chosen = ChooseCategories(this, m_context.masterList, m_context.file, m_categories))
        m_model.SetCategories(*chosen);
}

void CEditTaskDlg::OnPrint()
{
    GatherTexts();
    if (m_context.store) {
        CTaskSave gather(m_model, *m_context.store);
        // Fields the save would refuse stop the print, with the focus on the field the check
        // names.
        if (!gather.GatherFromControls(false)) {
            FocusField(gather.GetFocusField());
            return;
        }
    }
    // A copy is printed, with record id 0 in both the copy and its key, so the print holds the
    // editor's unsaved values.
    auto copy = std::make_shared<CTaskItem>(m_model.GetTask());
    copy->SetRecordId(0);
    CItemKeyArray keys;
    keys.Add(CCalendarItem::KindTask, 0, CDateTime(0.0), copy);
    emit printRequested(keys);
}

void CEditTaskDlg::OnDelete()
{
    if (!m_context.store)
        return;
    bool oneOccurrence = false;
    // A false answer leaves the task and the editor as they were. oneOccurrence is set by the
    // confirmation.
    if (!ConfirmDelete(this, m_subject->GetStoredText(), m_model.IsOccurrenceAlone(), 2, oneOccurrence))
        return;
    // The key is taken from the holder before the delete call.
    const CItemKey key = ReminderKey();
    const HRESULT hr = m_context.store->DeleteHeldTask(m_model.GetHolder(), oneOccurrence);
    // Any result other than S_OK keeps the editor open.
    if (hr != S_OK) {
        // The task is still there, with its reminder window: the editor stays open on it.
        ReportNotDone(EditText::TaskNotDeleted, hr, this);
        return;
    }
    // After a delete, the hold is released and the task's reminder window is closed.
    ReleaseReminderWindow();
    if (m_context.reminderWindows)
        m_context.reminderWindows->CloseReminderWindow(key);
    // Clearing the modified flag before the base reject leaves nothing to ask about.
    m_model.ClearModified();
    CDialogEx::reject();
}

int CEditTaskDlg::OpenTaskEditor(std::unique_ptr<CItemRef> holder, const TaskEditorContext &context,
                                 QWidget *parent, bool openRecurrence, bool topmost, bool readOnly)
{
    // With no holder, or a holder without a task, no editor opens and 0 is returned.
    if (!holder || !holder->GetTask())
        return 0;
    if (parent) {
        // With a parent, the editor lives on the stack for the duration of RunEditor's call, which
        // is passed true.
        CEditTaskDlg dialog(std::move(holder), context, readOnly, parent);
        return RunEditor(dialog, true, topmost, openRecurrence);
    }
    // Without a parent, the editor is allocated on the heap and handed to RunEditor with false.
    auto *dialog = new CEditTaskDlg(std::move(holder), context, readOnly, nullptr);
    return RunEditor(*dialog, false, topmost, openRecurrence);
}
