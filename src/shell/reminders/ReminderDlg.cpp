// The reminder window: its controls, its own caption and frame, and its answers.
#include "shell/reminders/ReminderDlg.h"

#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/ConvertQuestion.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/ItemKey.h"
#include "shell/mainwnd/X11Windows.h"
#include "shell/reminders/ReminderPlacement.h"
#include "shell/reminders/ReminderRules.h"
#include "shell/reminders/ReminderShell.h"
#include "shell/reminders/ReminderTextField.h"
#include "shell/reminders/ReminderWindows.h"
#include "shell/sound/SoundPlayer.h"
#include "toolkit/controls/CaptionStatic.h"
#include "toolkit/controls/ColorSwatch.h"
#include "toolkit/controls/DurationComboBox.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/controls/LinkButton.h"
#include "toolkit/drawing/ImagePixelsQt.h"
#include "toolkit/style/ViewResources.h"
#include "views/drawing/TypeIconDrawing.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTextOption>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A function-local static, empty unless SetSystemMoveForTesting installed one. While it is empty,
// mouseMoveEvent falls back to QWindow::startSystemMove.
std::function<void(QWindow *)> &SystemMove()
{
    static std::function<void(QWindow *)> move;
    return move;
}

// Only the red, green and blue channels are taken, so the QColor is always fully opaque.
QColor SolidColor(COLORREF c)
{
    return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

// The texts DoSnooze shows. Each belongs to a SnoozeCheck result or a snooze outcome after which
// the window stays open for another try.
const QString kSnoozeTooLong = QStringLiteral("Please enter a shorter duration.");
const QString kSnoozeInvalid = QStringLiteral(
    "The duration you entered is not valid.\nPlease read 'Date and time shortcuts' in the help file.");
const QString kSnoozeBeforeStart = QStringLiteral("The snooze period for an occurrence cannot be set to "
                                                  "appear before start.\nShorten the snooze time or remove "
                                                  "\"before start\".");
const QString kSnoozePastNext = QStringLiteral("The snooze period for an occurrence cannot be set to appear "
                                               "after the next occurrence.\nShorten the snooze "
                                               "time.");
const QString kSnoozePastEnd = QStringLiteral("The snooze period for an occurrence cannot be set to appear "
                                              "after the end of occurrence.\nYou specified not "
                                              "to show the reminder window when the event time is "
                                              "over.\nShorten the snooze time or reschedule the event.");
// Shown by ItemGone whenever a load or an answer finds that the record no longer exists; the
// window then closes.
const QString kItemGone = QStringLiteral("The item of this reminder is no longer in the data file: it was "
                                         "deleted meanwhile, perhaps by another user of the file.");
const QString kConvertTask =
    QStringLiteral("You are about to convert this task to an event. Are you sure you want to do this?");

// Command ids of the four body buttons. RunCommandNow handles Accept and Delete together with
// their ReminderCmd menu entries; Snooze and Open are reached only through these ids.
constexpr int kAcceptCommand = 1057;
constexpr int kSnoozeCommand = 1053;
constexpr int kOpenCommand = 1058;
constexpr int kDeleteCommand = 1059;

} // namespace

// A frameless top-level window: its caption band, frame, moving and resizing are all drawn and
// handled by this class through m_caption and the paint and mouse handlers. The sound player lives
// as long as the window.
CReminderDlg::CReminderDlg(CReminderWindows &windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_windows(windows),
      m_player(std::make_unique<CSoundPlayer>())
{
    setObjectName(QStringLiteral("ReminderDlg"));
    setWindowTitle(QStringLiteral("Reminder"));
    setMouseTracking(true);
    // The program's right-to-left reading lays the window out from the right.
    ApplyReadingOrder(this);
    BuildControls();
}

// Close has already told the window list and set m_closing. The check makes WindowClosed run once,
// whether the window went through Close or was destroyed directly.
CReminderDlg::~CReminderDlg()
{
    m_player->Stop();
    if (!m_closing)
        m_windows.WindowClosed(this);
}

void CReminderDlg::BuildControls()
{
    const CaptionMetrics &m = m_caption.Metrics();
    auto *outer = new QVBoxLayout(this);
    // The outer margins leave room for the painted frame on three sides and for the caption band
    // on top (ClientTop), so the body never covers them.
    outer->setContentsMargins(m.frameX, m_caption.ClientTop(), m.frameX, m.frameY);
    outer->setSpacing(0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("reminderBody"));
    outer->addWidget(m_body);

    m_subject = new CReminderTextField(true, m_body);
    m_subject->setObjectName(QStringLiteral("subject"));
    m_notes = new CReminderTextField(false, m_body);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_upperLine = new CColorSwatch(m_body);
    m_lowerLine = new CColorSwatch(m_body);
    m_label = new CCaptionStatic(QStringLiteral("&Click Snooze to be reminded again after:"), m_body);
    m_label->setObjectName(QStringLiteral("snoozeLabel"));
    m_label->setFocusPolicy(Qt::StrongFocus); // the window's keyboard focus rests here
    // The filter in eventFilter stops the focusable label from taking typed keys.
    m_label->installEventFilter(this);
    m_snoozeCombo = new CDurationComboBox(m_body);
    m_snoozeCombo->setObjectName(QStringLiteral("snoozeSpan"));
    // With the label as buddy, its mnemonic moves the focus to the duration box.
    m_label->setBuddy(m_snoozeCombo);
    m_beforeStart = new CLinkButton(QStringLiteral("&before start"), m_body);
    m_beforeStart->setObjectName(QStringLiteral("beforeStart"));
    m_snooze = new CFlatButton(QStringLiteral("&Snooze"), m_body);
    m_snooze->setObjectName(QStringLiteral("snooze"));
    m_accept = new CFlatButton(QStringLiteral("&Accept"), m_body);
    m_accept->setObjectName(QStringLiteral("accept"));
    m_open = new CFlatButton(QStringLiteral("&Open..."), m_body);
    m_open->setObjectName(QStringLiteral("open"));
    m_delete = new CFlatButton(QStringLiteral("&Delete"), m_body);
    m_delete->setObjectName(QStringLiteral("delete"));

    auto *grid = new QGridLayout(m_body);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(m_subject, 0, 0, 1, 2);
    grid->addWidget(m_accept, 0, 2);
    grid->addWidget(m_upperLine, 1, 0, 1, 2);
    grid->addWidget(m_notes, 2, 0, 3, 2);
    grid->addWidget(m_open, 2, 2);
    grid->addWidget(m_delete, 3, 2);
    grid->addWidget(m_lowerLine, 5, 0, 1, 3);
    grid->addWidget(m_label, 6, 0, 1, 3);
    grid->addWidget(m_snoozeCombo, 7, 0);
    grid->addWidget(m_beforeStart, 7, 1, Qt::AlignLeft);
    grid->addWidget(m_snooze, 7, 2);
    // Extra width goes to column 1, between the text fields and the buttons. Extra height goes to
    // row 4, the last row the notes span, so the notes grow when the window is resized.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    m_snoozeCombo->setMinimumWidth(140);
    for (CFlatButton *button : {m_accept, m_open, m_delete, m_snooze})
        button->setMinimumWidth(90);

    // The buttons go through RunCommand like the menu and caption commands, so the closing check
    // and the command-depth bookkeeping apply to every path.
    connect(m_accept, &QPushButton::clicked, this, [this] { RunCommand(kAcceptCommand); });
    connect(m_snooze, &QPushButton::clicked, this, [this] { RunCommand(kSnoozeCommand); });
    connect(m_open, &QPushButton::clicked, this, [this] { RunCommand(kOpenCommand); });
    connect(m_delete, &QPushButton::clicked, this, [this] { RunCommand(kDeleteCommand); });
}

// ---------------------------------------------------------------------------------------------
// Creation

bool CReminderDlg::CreateReminder(CItemRef &holder)
{
    const CCalendarItem *item = holder.GetItem();
    // Returning false leaves the window unfilled and unshown; Build also returns false for an item
    // that is neither an event nor a task.
    if (!item)
        return false;
    CCalendarDocument &document = m_windows.Document();
    CItemTypeList &types = document.GetItemTypes();
    // The index found by name is written back into the held item, so Fill's icon lookup and
    // Reminder Options use the same type. A negative index means no type of that name.
    const int typeIndex = types.FindType(item->GetItemTypeName());
    holder.GetItem()->SetItemTypeIndex(typeIndex);
    // An item without a known type shows and sounds as the "< undefined >" type.
    const CItemType *type = typeIndex >= 0 ? types.GetType(typeIndex) : &types.GetUndefinedType();
    const ReminderSettings settings = ReminderSettings::FromProgram();
    if (!m_content.Build(*item, type, GetNow(), settings))
        return false;
    // A holder without an occurrence takes the one Build chose, so the holder and the window's
    // answers refer to the same occurrence.
    if (!holder.GetOccurrenceDate().IsValid() || holder.GetOccurrenceDate().Value() == 0.0)
        holder.SetOccurrenceDate(m_content.occurrenceDate);

    Fill(*item);
    // The window's size after filling is its smallest.
    m_initialSize = sizeHint().expandedTo(QSize(460, 250));
    setMinimumSize(m_initialSize);
    // A stored size is used only when the item carries the keep-size flag and both parts are
    // positive, and it never goes below the minimum.
    if (m_content.keepSize && m_content.storedWidth > 0 && m_content.storedHeight > 0)
        resize(QSize(m_content.storedWidth, m_content.storedHeight).expandedTo(m_initialSize));
    else
        resize(m_initialSize);
    // The same reminder's window that closed without an answer a moment ago stood there.
    QRect place;
    if (m_windows.TakePlace(*this, place))
        setGeometry(QRect(place.topLeft(), place.size().expandedTo(m_initialSize)));
    else
        Place();

    // The path is filled only in sound-file mode; the default-beep mode passes an empty path.
    if (m_content.playSound) {
        const QString path =
            m_content.sound.GetMode() == CReminderSound::SoundFile ? m_content.sound.GetPath() : QString();
        m_player->Play(path, m_content.soundIntervalMs);
    }
    // A window created while the document has reminder windows disabled starts disabled, like the
    // open ones.
    if (!document.AreReminderWindowsEnabled())
        EnableReminder(false);
    ShowInZOrder();
    // With the take-focus setting the focus starts on the label, where the window keeps it.
    if (settings.takeFocus)
        m_label->setFocus();
    return true;
}

void CReminderDlg::Fill(const CCalendarItem &item)
{
    m_subject->SetStoredText(m_content.subjectLine);
    m_notes->SetStoredText(m_content.notes);
    m_bandText = m_content.captionText;
    setWindowTitle(m_content.windowTitle);
    m_accept->setText(m_content.acceptText);
    // The keep mark is set when either the item's keep mark or its reserved value is nonzero; it
    // is passed on to both delete calls.
    m_keepMark = item.GetKeepMark() != 0 || item.GetReservedValue() != 0;

    m_beforeStart->setVisible(m_content.beforeStartAllowed);
    m_beforeStart->setEnabled(m_content.beforeStartAllowed);
    m_snoozeCombo->FillList(false);
    // A positive snooze interval stored with the item preselects that span; otherwise FillList's
    // default choice stays.
    if (item.GetSnoozeInterval().Value() > 0.0)
        m_snoozeCombo->SetDuration(item.GetSnoozeInterval());

    // Icons of the item type.
    ImagePixels large, small;
    const CItemTypeList &types = m_windows.Document().GetItemTypes();
    QPixmap smallIcon, largeIcon;
    // An icon whose pixels are all fully transparent counts as missing, just like an icon that
    // could not be made at all.
    auto blank = [](const QPixmap &pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    };
    if (types.GetTypeIcons(item.GetItemTypeIndex(), large, small)) {
        smallIcon = PixmapFromPixels(small, CItemTypeList::kSmallIconSize, CItemTypeList::kSmallIconSize);
        largeIcon = PixmapFromPixels(large, CItemTypeList::kLargeIconSize, CItemTypeList::kLargeIconSize);
    }
    // The large icon is replaced together with the small one, even when only the small one was
    // missing or blank.
    if (smallIcon.isNull() || blank(smallIcon)) {
        InitViewResources();
        smallIcon = QPixmap(QString::fromLatin1(kDefaultIcon16Path));
        largeIcon = QPixmap(QString::fromLatin1(kDefaultIcon32Path));
    }
    // The small icon is kept separately because the caption band paints it; the window icon
    // carries both sizes.
    m_smallIcon = QIcon(smallIcon);
    QIcon windowIcon(largeIcon);
    windowIcon.addPixmap(smallIcon);
    setWindowIcon(windowIcon);

    m_delete->setVisible(m_content.deleteVisible);
    m_open->setEnabled(m_windows.Shell().CanOpenItem(m_content.kind));

    if (m_content.ownFont) {
        QFont font = this->font();
        if (!m_content.fontFace.isEmpty())
            font.setFamily(m_content.fontFace);
        // A type's font without a size (as one written with only the box ticked) keeps the
        // standard size rather than shrinking the subject to a dash.
        if (m_content.fontPoints > 0)
            font.setPointSize(m_content.fontPoints);
        font.setBold(m_content.fontBold);
        font.setItalic(m_content.fontItalic);
        m_subject->setFont(font);
    } else {
        QFont font = m_subject->font();
        font.setBold(true);
        m_subject->setFont(font);
    }
    // The height is measured with the bold weight, so the subject row has the same height
    // whichever weight its font has; 6 pixels are added as margin.
    QFont measured = m_subject->font();
    measured.setWeight(QFont::Bold);
    m_subject->setFixedHeight(QFontMetrics(measured).height() + 6);

    ApplyColors();

    // The sound counts as playing only when Stop Sound is possible, so a sound without that entry
    // cannot be silenced from the caption.
    m_soundPlaying = m_content.stopSoundPossible;
    m_caption.SetStopPresent(m_content.stopSoundPossible);
    m_caption.SetSoundPlaying(m_soundPlaying);
    // The menu is built last because it reads convertText and stopSoundEntry from the content
    // built just before.
    BuildMenu();
}

void CReminderDlg::ApplyColors()
{
    const bool own = m_content.ownColors;
    const COLORREF back = m_content.backColor;
    const COLORREF text = m_content.textColor;
    // Each call starts from a fresh default palette, so turning own colours off drops those set
    // earlier. Disabled text takes the shadow colour.
    QPalette p = QPalette();
    if (own) {
        p.setColor(QPalette::Window, SolidColor(back));
        p.setColor(QPalette::WindowText, SolidColor(text));
        p.setColor(QPalette::Disabled, QPalette::WindowText, SolidColor(m_content.shadowColor));
    }
    setPalette(p);
    setAutoFillBackground(true);
    for (CFlatButton *button : {m_accept, m_open, m_delete, m_snooze}) {
        if (own)
            button->SetColors(back, text);
        else
            button->ResetColors();
    }
    if (own) {
        m_beforeStart->SetColors(back, text);
        m_snoozeCombo->SetColors(back, text);
        m_label->SetColors(back, text);
        m_upperLine->SetColor(back);
        m_lowerLine->SetColor(back);
    } else {
        m_beforeStart->ResetColors();
        // Without own colours the duration box gets zero colours and is then switched to the
        // system look.
        m_snoozeCombo->SetColors(0, 0);
        m_snoozeCombo->SetSystemLook(true);
        m_label->ResetColors();
        m_upperLine->ResetColors();
        m_lowerLine->ResetColors();
    }
    m_subject->SetColors(own, SolidColor(text), SolidColor(back));
    m_notes->SetColors(own, SolidColor(text), SolidColor(back));
    update();
}

void CReminderDlg::Place()
{
    const ReminderSettings settings = ReminderSettings::FromProgram();
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    // With no screens or no primary screen the window keeps whatever position it has.
    if (screens.isEmpty() || !primary)
        return;
    const int index = CReminderPlacement::ChooseScreen(int(screens.size()), int(screens.indexOf(primary)),
                                                       settings.otherMonitor, settings.monitorNumber);
    // A screen index from ChooseScreen outside the list falls back to the primary screen.
    QScreen *screen = index >= 0 && index < screens.size() ? screens.at(index) : primary;
    // The shared placement object gives each new window its position on the chosen screen's free
    // area, using the cascade offsets from the settings.
    move(CReminderPlacement::Shared().Place(size(), screen->availableGeometry(), settings.cascadeX,
                                            settings.cascadeY));
}

void CReminderDlg::ShowInZOrder()
{
    const ReminderSettings settings = ReminderSettings::FromProgram();
    // The stacking follows the focus, always-on-top and bring-to-top settings together with the
    // item's own flag.
    const ReminderZOrder z = CReminderRules::ZOrder(settings.takeFocus, settings.alwaysOnTop,
                                                    settings.bringToTop, m_content.itemTopmost);
    m_topmost = z.topmost;
    m_caption.SetTopmost(m_topmost);
    setWindowFlag(Qt::WindowStaysOnTopHint, m_topmost);
    // Without the focus the window comes up behind the one the person works in.
    setAttribute(Qt::WA_ShowWithoutActivating, !z.activate);
    // The foreground window is taken before show(), because showing this window may change which
    // window is active.
    QWidget *foreground = QApplication::activeWindow();
    const bool foregroundMaximised = foreground && foreground->isMaximized();
    show();
    // The program's own window never hides a reminder, full screen or not, whatever the settings.
    m_ownedWindow = 0;
    UpdateOwner();
    QWidget *main = m_windows.MainWindow();
    const bool overFullScreen = main && main->isVisible() && main->isFullScreen();
    // The window is raised when the rules ask for a raise, an always-on-top window or activation,
    // and also whenever the main window is up full screen.
    if (z.raiseOnce || z.topmost || z.activate || overFullScreen)
        RaiseUnderPinned();
    if (z.activate)
        activateWindow();
    // The taskbar alert is used only when the rules ask for it and the window that was active
    // before showing was maximised.
    if (z.flashIfMaximised && foregroundMaximised)
        QApplication::alert(this);
}

// ---------------------------------------------------------------------------------------------
// Menu

void CReminderDlg::BuildMenu()
{
    // The menu is rebuilt on each Fill and owned by the window. Each action carries its command
    // number in data(), which MenuAction searches.
    m_menu = std::make_unique<QMenu>(this);
    m_menu->setObjectName(QStringLiteral("reminderMenu"));
    auto add = [this](const QString &text, int command, bool checkable = false) {
        QAction *action = m_menu->addAction(text);
        action->setData(command);
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        return action;
    };
    add(QStringLiteral("&Print"), ReminderCmd::Print);
    m_menu->addSeparator();
    add(QStringLiteral("&Accept"), ReminderCmd::Accept);
    add(QStringLiteral("&Delete"), ReminderCmd::Delete);
    m_menu->addSeparator();
    add(m_content.convertText, ReminderCmd::Convert);
    if (m_content.stopSoundEntry) {
        m_menu->addSeparator();
        add(QStringLiteral("St&op Sound"), ReminderCmd::StopSound);
    }
    m_menu->addSeparator();
    add(QStringLiteral("Collapse/Expand &Window"), ReminderCmd::Collapse, true);
    add(QStringLiteral("Always on &Top"), ReminderCmd::AlwaysOnTop, true);
    m_menu->addSeparator();
    add(QStringLiteral("Pr&operties..."), ReminderCmd::Properties);
    // Enabled and checked states are refreshed every time the menu is about to open, from the
    // window's state at that moment.
    connect(m_menu.get(), &QMenu::aboutToShow, this, &CReminderDlg::UpdateMenu);
}

QAction *CReminderDlg::MenuAction(int command) const
{
    // Returns null when there is no menu yet or when the command has no entry, for example Stop
    // Sound when the sound does not repeat.
    if (!m_menu)
        return nullptr;
    for (QAction *action : m_menu->actions()) {
        if (!action->isSeparator() && action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

void CReminderDlg::UpdateMenu()
{
    // A modal window counts as open while any reminder hold is nested or while commands are
    // disabled. Print and Convert are refused then; Properties depends on commands being enabled.
    const bool modalOpen = GetReminderWindowsHoldNesting() > 0 || !m_commandsEnabled;
    const bool minimised = isMinimized();
    IReminderShell &shell = m_windows.Shell();
    // Only checkable actions take the checked argument; for the others it is ignored.
    auto set = [this](int command, bool enabled, bool checked = false) {
        if (QAction *action = MenuAction(command)) {
            action->setEnabled(enabled);
            if (action->isCheckable())
                action->setChecked(checked);
        }
    };
    set(ReminderCmd::Print, !modalOpen && shell.CanPrint());
    set(ReminderCmd::Accept, m_wholeEnabled);
    // A hidden Delete button (locked item) is not to be reached through the menu either.
    set(ReminderCmd::Delete, m_wholeEnabled && m_content.deleteVisible);
    set(ReminderCmd::Convert, !modalOpen && !m_windows.Document().IsReadOnly());
    set(ReminderCmd::StopSound, m_content.stopSoundPossible && m_soundPlaying);
    set(ReminderCmd::Collapse, m_wholeEnabled && !minimised, IsCollapsed());
    set(ReminderCmd::AlwaysOnTop, m_wholeEnabled && !minimised, m_topmost);
    set(ReminderCmd::Properties, m_commandsEnabled && shell.CanShowProperties());
}

QMenu *CReminderDlg::CaptionMenu()
{
    UpdateMenu();
    return m_menu.get();
}

void CReminderDlg::RunCommand(int command)
{
    // Commands can open modal boxes, during which other events run and may close this window.
    // RunCommand counts the nesting, and Close only hides the window while a command is running.
    // Example: Delete opens its prompt, the window is closed meanwhile, the depth returns to 0,
    // and the window is deleted here.
    if (m_closing)
        return;
    ++m_commandDepth;
    RunCommandNow(command);
    if (--m_commandDepth == 0 && m_closing)
        deleteLater();
}

void CReminderDlg::RunCommandNow(int command)
{
    switch (command) {
    // Each case checks the enabled state again, because the caption, the menu and the button's
    // click can all reach a command while the window is greyed.
    case kAcceptCommand:
    case ReminderCmd::Accept:
        if (m_wholeEnabled)
            DoAccept();
        break;
    case kSnoozeCommand:
        if (m_wholeEnabled)
            DoSnooze();
        break;
    case kDeleteCommand:
    case ReminderCmd::Delete:
        if (m_wholeEnabled && m_content.deleteVisible)
            DoDelete();
        break;
    case kOpenCommand:
        // Open is tested with isEnabledTo(m_body): its own enabled state counts, as set by
        // SetCommandsEnabled and Fill, and m_body being greyed by SetBlocked is ignored.
        if (m_open->isEnabledTo(m_body))
            DoOpen();
        break;
    case ReminderCmd::Print:
        DoPrint();
        break;
    case ReminderCmd::Convert:
        DoConvert();
        break;
    case ReminderCmd::StopSound:
        StopSound();
        break;
    case ReminderCmd::Collapse:
        if (m_wholeEnabled)
            ToggleCollapse();
        break;
    case ReminderCmd::AlwaysOnTop:
        if (m_wholeEnabled)
            ToggleTopmost();
        break;
    case ReminderCmd::Properties:
        DoProperties();
        break;
    case ReminderCmd::Minimise:
        showMinimized();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Answers

QSize CReminderDlg::NormalSize() const
{
    // While collapsed, the height saved before collapsing is reported, and the normal geometry
    // while minimised. A size stored with an answer is therefore the expanded, restored one.
    if (IsCollapsed())
        return QSize(width(), m_collapsedHeight);
    if (isMinimized() && normalGeometry().isValid())
        return normalGeometry().size();
    return size();
}

void CReminderDlg::DoAccept()
{
    CCalendarDocument &document = m_windows.Document();
    const QSize normal = NormalSize();
    // The size is written with the item only when it differs from the initial size. An event
    // dismisses just this occurrence; a task is completed.
    const bool changed = normal != m_initialSize;
    const HRESULT hr =
        m_content.kind == CCalendarItem::KindEvent
            ? document.DismissEventReminder(m_content.recordId, m_content.occurrenceDate, changed,
                                            normal.width(), normal.height())
            : document.CompleteTaskFromReminder(m_content.recordId, changed, normal.width(), normal.height());
    // ItemGone warns and closes. Any other outcome except Close is reported first; ReportAndStay
    // then keeps the window, and the rest close it and activate the next reminder.
    const ReminderOutcome outcome = CReminderRules::AcceptOutcome(hr);
    if (outcome == ReminderOutcome::ItemGone)
        return ItemGone();
    if (outcome != ReminderOutcome::Close)
        ReportError(hr, this);
    if (outcome == ReminderOutcome::ReportAndStay)
        return;
    CloseAndActivateNext(true);
}

void CReminderDlg::DoSnooze()
{
    // Moving the focus to the Snooze button first takes it off the duration box. CommitText then
    // turns any typed text into the box's value before it is read.
    m_snooze->setFocus();
    m_snoozeCombo->CommitText();
    CDateSpan span;
    const bool valid = m_snoozeCombo->GetDuration(span);
    const bool tooLong = m_snoozeCombo->Model().State() == CDurationComboModel::kTooLong;
    const bool beforeStart = m_content.beforeStartAllowed && m_beforeStart->IsChecked();
    // Each warning puts the focus on the duration box before the modal message. Afterwards the
    // window is activated again with the text selected, unless it was closed while the message was
    // up.
    auto warn = [this](const QString &text) {
        m_snoozeCombo->setFocus();
        ShowWarningText(text, this);
        // The person types the span again at once: the window takes the keys back from the
        // box, on the field with its text chosen, so that typing replaces it.
        if (m_closing)
            return;
        activateWindow();
        m_snoozeCombo->setFocus(Qt::OtherFocusReason);
        if (QLineEdit *edit = m_snoozeCombo->lineEdit())
            edit->selectAll();
    };
    // These checks run before the document is touched: a too-long, invalid or before-start span
    // leaves the file unchanged and the window open.
    switch (
        CReminderRules::CheckSnooze(valid, tooLong, span, beforeStart, m_content.occurrenceStart, GetNow())) {
    case SnoozeCheck::TooLong:
        warn(kSnoozeTooLong);
        return;
    case SnoozeCheck::Invalid:
        warn(kSnoozeInvalid);
        return;
    case SnoozeCheck::BeforeStart:
        warn(kSnoozeBeforeStart);
        return;
    case SnoozeCheck::Ok:
        break;
    }

    CCalendarDocument &document = m_windows.Document();
    const QSize normal = NormalSize();
    const bool changed = normal != m_initialSize;
    // Only the event snooze can set pastNext; a task snooze leaves it false.
    bool pastNext = false;
    const HRESULT hr =
        m_content.kind == CCalendarItem::KindEvent
            ? document.SnoozeEventReminder(m_content.recordId, m_content.occurrenceDate, span, beforeStart,
                                           changed, normal.width(), normal.height(), pastNext)
            : document.SnoozeTaskReminder(m_content.recordId, m_content.occurrenceDate, span, beforeStart,
                                          changed, normal.width(), normal.height());
    // The warnings keep the window open for another span; Close and ReportAndClose close it and
    // activate the next reminder.
    switch (CReminderRules::SnoozeOutcome(hr, pastNext)) {
    case ReminderOutcome::Close:
        CloseAndActivateNext(true);
        break;
    case ReminderOutcome::WarnNextOccurrence:
        warn(kSnoozePastNext);
        break;
    case ReminderOutcome::WarnEndOfOccurrence:
        warn(kSnoozePastEnd);
        break;
    case ReminderOutcome::ReportAndClose:
        ReportError(hr, this);
        CloseAndActivateNext(true);
        break;
    case ReminderOutcome::ReportAndStay:
        ReportError(hr, this);
        break;
    case ReminderOutcome::ItemGone:
        ItemGone();
        break;
    }
}

void CReminderDlg::DoDelete()
{
    bool oneOccurrence = false;
    // Only recurring items are asked for the scope. A cancel, or the window closing while the
    // modal prompt was up, stops the delete. Scope 0 means this occurrence only; any other choice
    // means the whole series.
    if (m_content.recurring) {
        const int scope = m_windows.Shell().AskDeleteScope(m_content.kind, m_subject->GetStoredText(), this);
        if (scope < 0 || m_closing)
            return;
        oneOccurrence = scope == 0;
    }
    CCalendarDocument &document = m_windows.Document();
    const HRESULT hr = m_content.kind == CCalendarItem::KindEvent
                           ? document.DeleteEventAndNotify(m_content.recordId, m_content.occurrenceDate,
                                                           m_keepMark, oneOccurrence)
                           : document.DeleteTaskAndNotify(m_content.recordId, m_content.occurrenceDate,
                                                          m_keepMark, oneOccurrence);
    // The delete result maps through the same outcome rule as Accept, so the window closes or
    // stays in the same cases.
    const ReminderOutcome outcome = CReminderRules::AcceptOutcome(hr);
    if (outcome == ReminderOutcome::ItemGone)
        return ItemGone();
    if (outcome != ReminderOutcome::Close)
        ReportError(hr, this);
    if (outcome == ReminderOutcome::ReportAndStay)
        return;
    CloseAndActivateNext(true);
}

std::unique_ptr<CItemRef> CReminderDlg::LoadHolder(bool forEditor, bool &newException, HRESULT &hr)
{
    // On failure the holder is null and hr carries the cause; callers test hr for QV_E_NO_ENTRY to
    // tell a deleted item from other errors.
    newException = false;
    auto holder = std::make_unique<CItemRef>();
    hr = m_windows.Document().LoadItemRef(*holder, m_content.kind, m_content.recordId);
    // Any result other than S_OK counts as failure here.
    if (hr != S_OK)
        return nullptr;
    holder->SetOccurrenceDate(m_content.occurrenceDate);
    CEventItem *event = holder->GetEvent();
    if (forEditor && event && event->IsRecurring()) {
        // The editor edits this occurrence: it has an exception record (a new one when there
        // was none), and the event's cleared record id tells the editor that one occurrence is
        // meant.
        if (!event->GetException(m_content.occurrenceDate, false)) {
            // The first call only looks for the exception; the second one, with true, creates it.
            // If it cannot be made, E_OUT_OF_MEMORY is returned with no holder.
            if (!event->GetException(m_content.occurrenceDate, true)) {
                hr = E_OUT_OF_MEMORY;
                return nullptr;
            }
            newException = true;
        }
        event->SetRecordId(0);
        holder->SetOneOccurrence(true);
    }
    return holder;
}

void CReminderDlg::DoOpen()
{
    bool newException = false;
    HRESULT hr = S_OK;
    std::unique_ptr<CItemRef> holder = LoadHolder(true, newException, hr);
    if (!holder) {
        // A missing record closes the window through ItemGone; any other error is reported and the
        // window stays.
        if (hr == QV_E_NO_ENTRY)
            return ItemGone();
        ReportError(hr, this);
        return;
    }
    // The window stays; the editor of its item disables it while it runs.
    m_windows.Shell().OpenItemEditor(std::move(holder), newException, m_topmost,
                                     m_windows.Document().IsReadOnly());
}

void CReminderDlg::DoProperties()
{
    IReminderShell &shell = m_windows.Shell();
    if (!shell.CanShowProperties() || !m_commandsEnabled)
        return;
    bool newException = false;
    HRESULT hr = S_OK;
    std::unique_ptr<CItemRef> holder = LoadHolder(false, newException, hr);
    if (!holder) {
        if (hr == QV_E_NO_ENTRY)
            return ItemGone();
        ReportError(hr);
        return;
    }
    QWidget *main = m_windows.MainWindow();
    // The parent is the main window when there is one, otherwise this window. Since the parent is
    // never null here, ShowProperties holds this window while Properties runs.
    shell.ShowProperties(std::move(holder), main ? main : this);
}

void CReminderDlg::DoPrint()
{
    IReminderShell &shell = m_windows.Shell();
    if (!shell.CanPrint() || !m_commandsEnabled)
        return;
    CItemKeyArray keys;
    // One key for this window's item and the occurrence it reminds of, not the whole series.
    keys.Add(m_content.kind, m_content.recordId, m_content.occurrenceDate);
    shell.PrintItems(keys);
}

void CReminderDlg::DoConvert()
{
    if (!m_commandsEnabled)
        return;
    const bool event = m_content.kind == CCalendarItem::KindEvent;
    CCalendarDocument &document = m_windows.Document();
    CItemRef holder;
    HRESULT hr = document.LoadItemRef(holder, m_content.kind, m_content.recordId);
    if (hr != S_OK) {
        if (hr == QV_E_NO_ENTRY)
            return ItemGone();
        ReportError(hr);
        return;
    }
    // A series goes as a whole: the question names it. The task is due when the occurrence
    // this window reminds of is.
    QString question = kConvertTask;
    if (event) {
        const CEventItem *series = holder.GetEvent();
        // The question is built for one item and names the series' subject only when the event
        // recurs. The occurrence date set on the holder carries the occurrence that the task will
        // be due on.
        question = ConvertQuestion::EventsToTasks(
            1, series && series->IsRecurring() ? QStringList{series->GetSubject()} : QStringList());
        holder.SetOccurrenceDate(m_content.occurrenceDate);
    }
    // Nothing changes when the person says No, or when the window was closed while the question
    // was up.
    if (ShowMessageBox(this, true, question, MessageIcon::Warning, MessageButtons::YesNo) != MessageResult::Yes ||
        m_closing)
        return;
    // The new item's editor runs inside the conversion, and the window goes with the old item.
    const QPointer<CReminderDlg> self(this);
    hr = event ? document.ConvertEventToTask(holder, true) : document.ConvertTaskToEvent(holder, true);
    if (!self) {
        if (hr != S_OK)
            ReportError(hr);
        return;
    }
    if (hr != S_OK) {
        // The reminder stays until the item is really converted.
        ReportError(hr);
        return;
    }
    // The window closes without activating the next reminder, since the new item's editor already
    // ran inside the conversion.
    CloseAndActivateNext(false);
}

void CReminderDlg::ItemGone()
{
    // The warning is shown modal over the window before it closes and activates the next reminder.
    ShowWarningText(kItemGone, this);
    CloseAndActivateNext(true);
}

void CReminderDlg::StopSound()
{
    // Does nothing unless a repeating sound is still playing and stopping is allowed. Once
    // stopped, it stays stopped for the window's life.
    if (!m_content.stopSoundPossible || !m_soundPlaying)
        return;
    m_player->Stop();
    m_soundPlaying = false;
    m_caption.SetSoundPlaying(false);
    update();
}

HRESULT CReminderDlg::CheckExpired(const CDateTime &now)
{
    // The window may stand open across midnight, a clock change or the end of its event: its
    // overdue or days-more mark follows the clock, for a task's due day as for an event.
    QString old;
    // Each of three places takes the new caption only if it still shows the old one. The band
    // shows it while expanded, the subject field while collapsed (ToggleCollapse swaps them), and
    // the title when the subject is not in the caption.
    if (!m_closing && m_content.UpdateMark(now, old)) {
        const QString &fresh = m_content.captionText;
        if (m_bandText == old)
            m_bandText = fresh;
        if (m_subject->GetStoredText() == old) // collapsed: the caption text stands there
            m_subject->SetStoredText(fresh);
        if (windowTitle() == old)
            setWindowTitle(fresh);
        update();
    }
    // While one of its own questions is up the window counts as disabled, as under any modal box.
    if (m_closing || m_dismissalRefused ||
        !CReminderRules::ShouldAutoDismiss(m_content.mayAutoDismiss, now, m_content.occurrenceEnd,
                                           m_wholeEnabled && m_commandDepth == 0,
                                           m_accept->isEnabledTo(m_body), m_heldByEditor))
        return S_OK;
    // Reached only when auto-dismissal applies. This is an event whose window may close once its
    // time is over, with the whole window enabled, no command running and no editor holding it.
    // The occurrence is then dismissed with the same size rule as Accept.
    const QSize normal = NormalSize();
    const HRESULT hr =
        m_windows.Document().DismissEventReminder(m_content.recordId, m_content.occurrenceDate,
                                                  normal != m_initialSize, normal.width(), normal.height());
    if (hr != S_OK) {
        // The file still holds the reminder: closing the window would lose it until the next
        // open. It stays, and the next ticks leave it to the person.
        m_dismissalRefused = true;
        ReportError(hr, this);
        return hr;
    }
    // Closing from the timer does not activate another reminder, since nobody answered this one.
    CloseAndActivateNext(false);
    return S_OK;
}

void CReminderDlg::Close()
{
    if (m_closing)
        return;
    // The place is remembered only for a window closing without an answer while visible, neither
    // minimised nor collapsed. CreateReminder's TakePlace can then put the same reminder's next
    // window there.
    if (!m_answered && isVisible() && !isMinimized() && !IsCollapsed())
        m_windows.RememberPlace(*this);
    // m_closing is set first: RunCommand, CheckExpired, the destructor and closeEvent all read it.
    // It makes this function run once and lets closeEvent pass the close.
    m_closing = true;
    m_player->Stop();
    m_windows.WindowClosed(this);
    hide();
    // While a command is running, deletion waits; RunCommand deletes the window when the outermost
    // command returns.
    if (m_commandDepth == 0)
        deleteLater();
}

void CReminderDlg::CloseAndActivateNext(bool activate)
{
    m_answered = true;
    // The record id is copied before Close, and the next window of the same reminder is looked up
    // after the close.
    const std::uint32_t id = m_content.recordId;
    Close();
    if (!activate)
        return;
    const ReminderSettings settings = ReminderSettings::FromProgram();
    IReminderWindow *next = m_windows.Document().FindReminderWindow(id, false, settings.skipMinimised);
    // The window found is restored if minimised, then raised and activated.
    if (auto *window = static_cast<CReminderDlg *>(next)) {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

// ---------------------------------------------------------------------------------------------
// Enabling around modal dialogs

void CReminderDlg::SetCommandsEnabled(bool enabled)
{
    m_commandsEnabled = enabled;
    // Open follows both the commands switch and whether the shell can open this kind of item.
    m_open->setEnabled(enabled && m_windows.Shell().CanOpenItem(m_content.kind));
}

void CReminderDlg::SetWholeEnabled(bool enabled)
{
    m_wholeEnabled = enabled;
    // Open is not in this list: it follows SetCommandsEnabled. "before start" is touched only when
    // offered, so a hidden one stays disabled.
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_label, m_snoozeCombo, m_snooze, m_delete, m_accept})
        control->setEnabled(enabled);
    if (m_content.beforeStartAllowed)
        m_beforeStart->setEnabled(enabled);
    update();
}

void CReminderDlg::SetBlocked(bool blocked)
{
    // Repeated calls with the same state do nothing. Only the body is greyed; the caption dims its
    // button glyphs by reading m_blocked.
    if (blocked == m_blocked)
        return;
    m_blocked = blocked;
    m_body->setEnabled(!blocked);
    // The focus left the greyed contents; it comes back to where the window keeps it.
    if (!blocked && m_wholeEnabled && isActiveWindow() && (!focusWidget() || !focusWidget()->isEnabled()))
        m_label->setFocus();
    update();
}

void CReminderDlg::EnableReminder(bool enable)
{
    // Commands always follow the request. The Enabling rule decides whether the whole window
    // changes too, taking into account an editor's hold and Accept's current state.
    const ReminderEnabling e =
        CReminderRules::Enabling(enable, m_heldByEditor, m_accept->isEnabledTo(m_body));
    SetCommandsEnabled(enable);
    if (!e.changeWhole)
        return;
    const bool hadFocus = isActiveWindow();
    SetWholeEnabled(enable);
    if (enable) {
        // A window that had the focus gets it back on the label. A visible, non-minimised window
        // is raised under the pinned ones.
        if (hadFocus)
            m_label->setFocus();
        if (isVisible() && !isMinimized())
            RaiseUnderPinned();
    }
}

void CReminderDlg::RaiseUnderPinned()
{
    raise();
    m_windows.RaisePinned();
}

void CReminderDlg::SetHeldByEditor(bool held)
{
    m_heldByEditor = held;
    // Holding always greys the window. Releasing enables it again only when it is still greyed and
    // no reminder hold remains nested.
    if (held)
        SetWholeEnabled(false);
    else if (!m_wholeEnabled && GetReminderWindowsHoldNesting() == 0)
        EnableReminder(true);
}

// ---------------------------------------------------------------------------------------------
// Collapse and always on top

void CReminderDlg::ToggleCollapse()
{
    // The subject goes to the caption band while only the band shows, and back.
    const QString subject = m_subject->GetStoredText();
    // The band text and the subject field trade places, so while collapsed the visible band shows
    // the subject line, and expanding swaps them back.
    m_subject->SetStoredText(m_bandText);
    m_bandText = subject;
    // The title follows the band only when the subject-in-caption setting is off; otherwise the
    // title keeps the subject.
    if (!ReminderSettings::FromProgram().subjectInCaption)
        setWindowTitle(m_bandText);

    const int collapsed = m_caption.CollapsedHeight();
    if (!IsCollapsed()) {
        // The expanded height is saved so that expanding restores it and NormalSize reports it.
        m_collapsedHeight = height();
        m_body->hide();
        m_caption.SetCollapsed(true);
        // The minimum width stays. The maximum height is pinned to the caption height, so the
        // window cannot be resized taller while collapsed.
        setMinimumSize(m_initialSize.width(), collapsed);
        setMaximumHeight(collapsed);
        resize(width(), collapsed);
    } else {
        const int restored = m_collapsedHeight;
        // The saved height is cleared before restoring, and the maximum height is lifted before
        // the body shows again.
        m_collapsedHeight = 0;
        m_caption.SetCollapsed(false);
        setMaximumHeight(QWIDGETSIZE_MAX);
        m_body->show();
        setMinimumSize(m_initialSize);
        resize(width(), restored);
    }
    update();
}

void CReminderDlg::KeepAbove()
{
    // Re-applies the helper state only for a live, visible window; UpdateOwner itself returns
    // early when nothing changed.
    if (!m_closing && isVisible())
        UpdateOwner();
}

void CReminderDlg::UpdateOwner()
{
    // The window manager keeps a helper of the program's windows above the main window on every
    // raise of it, full screen included, and above a main window that comes up anew, and leaves
    // it on the screen when the main window is minimised, also while a modal window takes the
    // input: the program never has to raise it over the main window again (which the window
    // manager may refuse, or take as activating it), and the modal window, the main window's own,
    // stays above it.
    // Without a main window on the screen it is a window of its own: the program's windows
    // without a parent (an editor from the tray) then come above it as new windows do. Qt takes
    // the owner off on each show and tells the window's type anew with its flags.
    if (!windowHandle())
        return;
    QWidget *main = m_windows.MainWindow();
    const bool helper = main && main->isVisible() && main->windowHandle();
    // The native id changes whenever Qt recreates the window, so the id and the helper state
    // together decide whether the window manager must be told again.
    const auto self = quint64(windowHandle()->winId());
    if (self == m_ownedWindow && helper == m_helper)
        return;
    CX11Windows::SetGroupHelper(this, helper);
    m_ownedWindow = self;
    m_helper = helper;
}

void CReminderDlg::ToggleTopmost()
{
    m_topmost = !m_topmost;
    m_caption.SetTopmost(m_topmost);
    // Told to the window manager on the window that is up: setting the widget's flag would make
    // the window anew, hidden for a moment and shown without its place over the main window.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, m_topmost);
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
    // Told with the flags, the window's type is Qt's again.
    m_ownedWindow = 0;
    UpdateOwner();
    // Only a window turned always-on-top is raised. The pinned windows are raised in both cases so
    // they stay above it.
    if (m_topmost)
        raise();
    m_windows.RaisePinned();
    update();
}

// ---------------------------------------------------------------------------------------------
// Caption and frame

QColor CReminderDlg::BandFill() const
{
    // With own colours the active band is filled with the text colour and the inactive band with
    // the shadow; BandTextColour uses the opposite colours so the text stays readable.
    if (m_content.ownColors)
        return SolidColor(m_active ? m_content.textColor : m_content.shadowColor);
    // The style gives the selection one colour whether its window is active or not: the band
    // of a window that is not active takes the frame's grey instead, as captions do.
    return m_active ? palette().color(QPalette::Active, QPalette::Highlight)
                    : palette().color(QPalette::Inactive, QPalette::Dark);
}

QColor CReminderDlg::BandTextColour() const
{
    if (m_content.ownColors)
        return SolidColor(m_active ? m_content.backColor : m_content.textColor);
    return m_active ? palette().color(QPalette::Active, QPalette::HighlightedText)
                    : palette().color(QPalette::Inactive, QPalette::Light);
}

void CReminderDlg::PaintFrame(QPainter &painter)
{
    const QColor back = palette().color(QPalette::Window);
    const QColor highlight =
        m_content.ownColors ? SolidColor(m_content.highlightColor) : palette().color(QPalette::Light);
    const QColor shadow =
        m_content.ownColors ? SolidColor(m_content.shadowColor) : palette().color(QPalette::Dark);
    // The outline is drawn one pixel inside the right and bottom edges, so it lies inside the
    // widget. The raised line sits one pixel further in: light on top and left, shadow on bottom
    // and right.
    const QRect r = rect();
    painter.fillRect(r, back);
    // The outer line in the frame colour, the next raised in the highlight and shadow.
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    const QRect inner = r.adjusted(1, 1, -2, -2);
    painter.setPen(highlight);
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(shadow);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
}

void CReminderDlg::PaintGlyph(QPainter &painter, int glyph, const QRect &rect, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const QPointF c = QRectF(rect).center();
    // The glyph size is half the shorter side minus 3 pixels: an 18×16 button gives s = 5, so each
    // glyph keeps a margin inside its button.
    const double s = std::min(rect.width(), rect.height()) / 2.0 - 3.0;
    switch (glyph) {
    case 0:   // a push pin leaning over: not on top
    case 1: { // a push pin pressed in: on top
        painter.translate(c);
        if (glyph == 0)
            painter.rotate(45);
        painter.setBrush(glyph == 1 ? QBrush(colour) : Qt::NoBrush);
        painter.drawRect(QRectF(-s * 0.35, -s, s * 0.7, s * 0.9));                 // body
        painter.drawLine(QPointF(-s * 0.7, -s * 0.1), QPointF(s * 0.7, -s * 0.1)); // collar
        painter.drawLine(QPointF(0, -s * 0.1), QPointF(0, s));                     // needle
        break;
    }
    case 2:   // collapse: up
    case 3: { // expand: down
        // d flips the arrow: -1 points it up for collapse, +1 points it down for expand.
        const double d = glyph == 2 ? -1 : 1;
        QPolygonF arrow{c + QPointF(-s, -d * s * 0.45), c + QPointF(0, d * s * 0.45),
                        c + QPointF(s, -d * s * 0.45)};
        painter.drawPolyline(arrow);
        break;
    }
    case 4:   // speaker sounding
    case 5: { // speaker silent
        QPolygonF speaker{
            c + QPointF(-s, -s * 0.35), c + QPointF(-s * 0.45, -s * 0.35), c + QPointF(0, -s),
            c + QPointF(0, s),          c + QPointF(-s * 0.45, s * 0.35),  c + QPointF(-s, s * 0.35)};
        painter.setBrush(colour);
        painter.drawPolygon(speaker);
        painter.setBrush(Qt::NoBrush);
        if (glyph == 4) {
            // Qt measures arcs in sixteenths of a degree: the inner arc spans -50° to +50° on the
            // speaker's right, and the outer one -45° to +45°.
            painter.drawArc(QRectF(c.x() - s * 0.5, c.y() - s * 0.5, s, s), -50 * 16, 100 * 16);
            painter.drawArc(QRectF(c.x() - s, c.y() - s, s * 2, s * 2), -45 * 16, 90 * 16);
        } else {
            painter.drawLine(c + QPointF(s * 0.35, -s * 0.35), c + QPointF(s, s * 0.35));
            painter.drawLine(c + QPointF(s * 0.35, s * 0.35), c + QPointF(s, -s * 0.35));
        }
        break;
    }
    case 6: // minimise
        painter.drawLine(c + QPointF(-s * 0.8, s * 0.6), c + QPointF(s * 0.8, s * 0.6));
        break;
    case 7: { // recurrence: two arrows in a circle
        const QRectF ring(c.x() - s * 0.8, c.y() - s * 0.8, s * 1.6, s * 1.6);
        painter.drawArc(ring, 30 * 16, 150 * 16);
        painter.drawArc(ring, 210 * 16, 150 * 16);
        break;
    }
    default:
        break;
    }
    painter.restore();
}

void CReminderDlg::PaintCaptionBand(QPainter &painter)
{
    const CaptionMetrics &m = m_caption.Metrics();
    // The band is inset by frameX-2 pixels on each side, so it sits inside the painted frame
    // lines.
    const QRect band = m_caption.BandRect(width()).adjusted(m.frameX - 2, 0, -(m.frameX - 2), 0);
    painter.fillRect(band, BandFill());
    const QColor textColour = BandTextColour();

    // The item type's small icon, at the left; a task's carries the task mark.
    int x = m.frameX + 1;
    const QRect iconRect(x, band.top() + (band.height() - m.smallIcon) / 2, m.smallIcon, m.smallIcon);
    m_smallIcon.paint(&painter, iconRect);
    if (m_content.kind == CCalendarItem::KindTask) {
        const QPixmap mark = OverlayImage(kTaskOverlayImage);
        painter.drawPixmap(QRect(iconRect.right() + 1 - mark.width(), iconRect.bottom() + 1 - mark.height(),
                                 mark.width(), mark.height()),
                           mark);
    }
    x = iconRect.right() + 5;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;

    // Buttons: face and glyph in their state.
    int leftmost = width();
    // Buttons with an empty rectangle, such as an absent Stop Sound, are skipped. leftmost ends as
    // the left edge of the leftmost shown button, which bounds the text.
    for (const int button : CReminderCaption::kButtons) {
        const QRect r = m_caption.ButtonRect(button, width());
        if (r.isEmpty())
            continue;
        leftmost = std::min(leftmost, r.left());
        const CaptionButtonState state = m_caption.StateOf(button);
        QColor face = BandFill();
        QColor glyph = textColour;
        if (state == CaptionButtonState::Pressed)
            face = face.darker(130);
        else
            face = face.lighter(115);
        // A glyph is dimmed when its button is disabled, or when the window is greyed by the
        // editor hold or by a blocking modal.
        if (state == CaptionButtonState::Disabled || !m_wholeEnabled || m_blocked)
            glyph.setAlphaF(0.45);
        painter.setPen(textColour.darker(110));
        painter.setBrush(face);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setRenderHint(QPainter::Antialiasing, false);
        PaintGlyph(painter, m_caption.GlyphOf(button),
                   r.translated(state == CaptionButtonState::Pressed ? QPoint(1, 1) : QPoint()), glyph);
    }

    // The recurrence mark in a cell one button wide before the text: at its left, or, read
    // right to left, at its right.
    int right = leftmost - 4;
    if (m_content.recurring) {
        const int cell = m.buttonX;
        if (rightToLeft) {
            right -= cell;
            PaintGlyph(painter, 7, QRect(right + 4, band.top(), cell, band.height()), textColour);
        } else {
            PaintGlyph(painter, 7, QRect(x, band.top(), cell, band.height()), textColour);
            x += cell;
        }
    }

    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(textColour);
    // The text width is clamped at 0 for a very narrow band. Text that does not fit is shortened
    // with an ellipsis on the right.
    const QRect textRect(x, band.top(), std::max(0, right - x), band.height());
    const QString text = QFontMetrics(font).elidedText(m_bandText, Qt::ElideRight, textRect.width());
    QTextOption option(Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(textRect), text, option);
}

void CReminderDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintFrame(painter);
    PaintCaptionBand(painter);
}

Qt::Edges CReminderDlg::EdgesOf(int hit) const
{
    // A corner gives two edges. Any other hit gives none, so mousePressEvent starts no resize.
    switch (hit) {
    case HitLeft:
        return Qt::LeftEdge;
    case HitRight:
        return Qt::RightEdge;
    case HitTop:
        return Qt::TopEdge;
    case HitBottom:
        return Qt::BottomEdge;
    case HitTopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case HitTopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case HitBottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HitBottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

void CReminderDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int hit = m_caption.HitTest(pos, size());
    // A right click on the caption or the system menu opens the menu at the pointer; a left click
    // on the system menu opens it at the body's top-left corner.
    if (event->button() == Qt::RightButton && (hit == HitCaption || hit == HitSysMenu)) {
        CaptionMenu()->popup(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (hit == HitSysMenu) {
        const CaptionMetrics &m = m_caption.Metrics();
        CaptionMenu()->popup(mapToGlobal(QPoint(m.frameX, m_caption.ClientTop())));
        return;
    }
    if (hit == HitAlwaysOnTop || hit == HitCollapse || hit == HitStopSound) {
        // Always-on-top and collapse need the whole window enabled; Stop Sound can be pressed even
        // while the window is greyed.
        if (!m_wholeEnabled && hit != HitStopSound)
            return;
        if (m_caption.Press(hit))
            update();
        return;
    }
    if (m_caption.Press(hit)) {
        update();
        return;
    }
    // A window manager takes a window it is asked to move from that press on, and the second
    // click of a double click never arrives: the move starts once the pointer leaves the press.
    if (hit == HitCaption) {
        m_movePending = true;
        m_movePress = event->globalPosition().toPoint();
        return;
    }
    QWindow *window = windowHandle();
    if (!window)
        return;
    // Only frame hits reach this point; they start a resize handled by the window system.
    if (const Qt::Edges edges = EdgesOf(hit))
        window->startSystemResize(edges);
}

void CReminderDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_movePending) {
        // Releasing the button before the pointer has moved the drag distance drops the pending
        // move, so a plain click on the caption moves nothing.
        if (!(event->buttons() & Qt::LeftButton)) {
            m_movePending = false;
        } else if ((event->globalPosition().toPoint() - m_movePress).manhattanLength() >=
                   QApplication::startDragDistance()) {
            m_movePending = false;
            if (QWindow *window = windowHandle()) {
                if (SystemMove())
                    SystemMove()(window);
                else
                    window->startSystemMove();
            }
        }
        return;
    }
    const int hit = m_caption.HitTest(event->position().toPoint(), size());
    // While a caption button is held down, pointer moves only update its pressed look as the
    // pointer leaves or re-enters it.
    if (m_caption.PressedButton() != 0) {
        m_caption.Move(hit);
        update();
        return;
    }
    // Outside of a press, the cursor shows the resize direction over the frame edges and corners.
    switch (hit) {
    case HitLeft:
    case HitRight:
        setCursor(Qt::SizeHorCursor);
        break;
    case HitTop:
    case HitBottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case HitTopLeft:
    case HitBottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case HitTopRight:
    case HitBottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void CReminderDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_movePending = false;
    if (event->button() != Qt::LeftButton || m_caption.PressedButton() == 0)
        return;
    // Release returns the command of the pressed button; 0 means no command, and nothing runs.
    const int command = m_caption.Release(m_caption.HitTest(event->position().toPoint(), size()));
    update();
    if (command != 0)
        RunCommand(command);
}

void CReminderDlg::SetSystemMoveForTesting(std::function<void(QWindow *)> move)
{
    // Replaces the system move that mouseMoveEvent starts; an empty function restores
    // QWindow::startSystemMove.
    SystemMove() = std::move(move);
}

void CReminderDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_movePending = false;
    // A double click on the caption goes through RunCommand, so Collapse is refused while the
    // window is greyed.
    if (event->button() == Qt::LeftButton &&
        m_caption.HitTest(event->position().toPoint(), size()) == HitCaption) {
        RunCommand(ReminderCmd::Collapse);
        return;
    }
    // Elsewhere the second click of a double click is a click of its own: a caption button
    // clicked twice in quick succession acts twice, as any button does.
    mousePressEvent(event);
}

bool CReminderDlg::event(QEvent *event)
{
    // A modal dialog of the program takes every other window's input here, the reminders'
    // too: while one blocks this window its answers go grey rather than look as if they
    // answered, and come back as they were when it closes. Only the contents grey: a box or
    // dialog this window opens over itself is its child and would be greyed, and dead, with it.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        SetBlocked(event->type() == QEvent::WindowBlocked);
    // Tooltips come from the caption part under the pointer. An empty tip hides any shown one, and
    // the event is consumed either way.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = m_caption.ToolTipOf(m_caption.HitTest(help->pos(), size()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void CReminderDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        // m_active decides the band colours. Activation is reported to the window list unless the
        // window is closing.
        m_active = isActiveWindow();
        if (m_active && !m_closing)
            m_windows.WindowActivated(this);
        update();
    }
    QWidget::changeEvent(event);
}

void CReminderDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape never closes a reminder.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CReminderDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Tab, Backtab and Shift pass, so the focus can move on. Every other key is swallowed so
        // that the label takes no input; all of them beep except Control, Alt and Escape.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift)
            return false;
        if (key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Escape)
            QApplication::beep();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Only a close from Close(), which set m_closing first, is accepted; any other close request is
// ignored and the window stays.
void CReminderDlg::closeEvent(QCloseEvent *event)
{
    // The window system's Close does nothing: a reminder goes only with an answer.
    if (!m_closing)
        event->ignore();
}
