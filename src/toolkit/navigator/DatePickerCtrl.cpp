#include "toolkit/navigator/DatePickerCtrl.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/system/Profile.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/navigator/DateDropDown.h"
#include "toolkit/navigator/DropButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

bool InCalendarRange(const CDateTime &d)
{
    return d.IsValid() && d.DatePart() >= DateRange::Min() && d.DatePart() <= DateRange::Max();
}

// Longer than any date a picture writes, short enough that a stray paste stays readable.
constexpr int kMaxTypedLength = 64;

} // namespace

CDatePickerCtrl::CDatePickerCtrl(QWidget *parent, bool showNone) : QWidget(parent), m_showNone(showNone)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (showNone) {
        m_none = new QCheckBox(this);
        m_none->setChecked(true);
        m_none->installEventFilter(this);
        layout->addWidget(m_none);
        connect(m_none, &QCheckBox::toggled, this, [this](bool) {
            UpdateEditEnabled();
            if (!m_settingDate)
                emit dateChanged();
        });
    }
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(kMaxTypedLength);
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);
    m_button = new DropButton(this);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    // As high as its text, also in a row of taller controls: the button then stands level with
    // the text instead of reaching the row's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        m_committed = false;
    });
    connect(m_button, &DropButton::dropRequested, this, &CDatePickerCtrl::OpenDropDown);
    m_date = DateOnly(GetNow());
    ApplyLocaleFormat();
}

CDatePickerCtrl::~CDatePickerCtrl() = default;

bool CDatePickerCtrl::SetDateTime(const CDateTime &date)
{
    if (m_showNone && date.IsNull()) {
        m_settingDate = true;
        m_none->setChecked(false);
        m_settingDate = false;
        m_committed = true;
        // What was typed goes; the box ticked again shows the last date.
        m_typed = false;
        ShowDate();
        return true;
    }
    if (!InCalendarRange(date))
        return false;
    m_settingDate = true;
    if (m_none)
        m_none->setChecked(true);
    m_date = DateOnly(date);
    m_typed = false;
    ShowDate();
    m_settingDate = false;
    m_committed = true;
    emit dateChanged();
    return true;
}

std::optional<CDateTime> CDatePickerCtrl::TypedDate() const
{
    return CDateTextParser(m_typingPicture).Parse(m_edit->text());
}

bool CDatePickerCtrl::GetDateTime(CDateTime &out) const
{
    if (m_none && !m_none->isChecked()) {
        out = CDateTime::Null();
        return true;
    }
    if (!m_typed) {
        out = m_date;
        return out.IsValid();
    }
    if (m_none && m_edit->text().trimmed().isEmpty()) {
        out = CDateTime::Null();
        return true;
    }
    const std::optional<CDateTime> typed = TypedDate();
    if (!typed)
        return false;
    out = *typed;
    return true;
}

QString CDatePickerCtrl::DisplayFormatFor(const QString &picture)
{
    QString format = picture.left(81);
    if (!format.contains(QStringLiteral("ddd")))
        format.prepend(QStringLiteral("ddd "));
    return format;
}

void CDatePickerCtrl::ApplyLocaleFormat()
{
    const LocaleDateData &data = GetLocaleDateData();
    if (!data.shortDatePicture.isEmpty())
        m_displayPicture = DisplayFormatFor(data.shortDatePicture);
    else if (m_displayPicture.isEmpty())
        m_displayPicture = DisplayFormatFor(QStringLiteral("M/d/yyyy"));
    m_typingPicture = CDateTextParser::TypingPicture(m_displayPicture);
    if (!m_typed)
        ShowDate();
    // Room for the widest day and month names in two-digit days, so no date of the format is
    // cut off.
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 22; day <= 28; ++day) {
            const QString text = FormatDatePicture(CDateTime(2000, month, day), m_displayPicture, data);
            widest = std::max(widest, m_edit->fontMetrics().horizontalAdvance(text));
        }
    }
    m_edit->setMinimumWidth(widest + 2 * m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 10);
}

void CDatePickerCtrl::ShowDate()
{
    const bool typing = m_focused;
    m_edit->setText(
        FormatDatePicture(m_date, typing ? m_typingPicture : m_displayPicture, GetLocaleDateData()));
}

void CDatePickerCtrl::UpdateEditEnabled()
{
    m_edit->setEnabled(!m_none || m_none->isChecked());
}

QPoint CDatePickerCtrl::PlaceDropDown(const QRect &b, const QSize &popup, const QRect &bounds)
{
    const int bottom = b.y() + b.height(), right = b.x() + b.width();
    const int boundsBottom = bounds.y() + bounds.height();
    const int top = bottom + popup.height() < boundsBottom ? bottom + 1 : b.y() - popup.height() - 1;
    const int left = right - popup.width() > bounds.x() ? right - popup.width() : bounds.x() + 1;
    return QPoint(left, top);
}

void CDatePickerCtrl::OpenDropDown()
{
    CDateTime start;
    if (!GetDateTime(start) || !start.IsValid())
        start = GetNow();
    start = DateOnly(start);
    if (!m_dropDown) {
        m_dropDown = new CDateDropDown(this);
        const bool weekNumbers = GetProfileInt(QStringLiteral("Calendar"), QStringLiteral("SWN"), 1) != 0;
        if (!m_dropDown->Create(kDropDownId, weekNumbers,
                                [this](const NavigatorNotification &n) { return OnDropDownNotify(n); })) {
            delete m_dropDown;
            m_dropDown = nullptr;
            return;
        }
    }
    if (!m_dropDown->SetDate(start))
        return;
    m_typedBeforeDrop.reset();
    if (m_typed)
        m_typedBeforeDrop = m_edit->text();
    m_beforeDrop = ValueShown();
    const QRect button(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
    QRect bounds = GetMonitorWorkArea(button);
    if (bounds.isEmpty())
        bounds = QRect(0, 0, 1 << 20, 1 << 20);
    m_dropDown->ShowAt(PlaceDropDown(button, m_dropDown->size(), bounds));
}

int CDatePickerCtrl::OnDropDownNotify(const NavigatorNotification &n)
{
    if (n.code == CDateNavigator::NotifyDateMoved) {
        // The field follows the highlight unless it may hold no date; the dialog hears of the
        // date once the drop-down closes on it.
        if (!m_showNone)
            TakeDateQuietly(n.date);
        return 1;
    }
    m_dropDown->Hide();
    if (n.code == CDateNavigator::NotifyCancelled && m_typedBeforeDrop) {
        // What was typed comes back as it stood.
        if (!m_showNone)
            TakeDateQuietly(n.date);
        m_edit->setText(*m_typedBeforeDrop);
        m_typed = true;
        m_committed = false;
    } else if (!(n.code == CDateNavigator::NotifyCancelled && m_showNone)) {
        TakeDateQuietly(n.date);
        m_committed = true;
    }
    m_typedBeforeDrop.reset();
    // A drop-down opened and closed without a change changes nothing for the dialog.
    if (ValueShown() != m_beforeDrop)
        emit dateChanged();
    if (n.code == CDateNavigator::NotifyDateChosen)
        emit dateCommitted();
    m_button->SetIgnoreNextPress(true);
    m_edit->setFocus(Qt::OtherFocusReason);
    return 1;
}

void CDatePickerCtrl::TakeDateQuietly(const CDateTime &date)
{
    m_settingDate = true;
    if (m_none)
        m_none->setChecked(true);
    m_settingDate = false;
    m_date = DateOnly(date);
    m_typed = false;
    ShowDate();
}

QString CDatePickerCtrl::ValueShown() const
{
    if (m_none && !m_none->isChecked())
        return QStringLiteral("none");
    if (m_typed)
        return QStringLiteral("typed ") + m_edit->text();
    return QString::number(m_date.Value(), 'g', 17);
}

bool CDatePickerCtrl::CommitText()
{
    if (!m_typed) {
        // A date stepped with the keys is committed as a typed one is.
        if (!m_committed) {
            m_committed = true;
            emit dateCommitted();
        }
        return true;
    }
    if (m_none && m_edit->text().trimmed().isEmpty()) {
        // A field that may hold none is emptied: it holds none.
        m_typed = false;
        m_settingDate = true;
        m_none->setChecked(false);
        m_settingDate = false;
        ShowDate();
        m_committed = true;
        emit dateChanged();
        emit dateCommitted();
        return true;
    }
    const std::optional<CDateTime> typed = TypedDate();
    if (!typed)
        return false;
    // Reported also when it is the date shown before: the dialog may have taken the text that
    // was no date as none meanwhile.
    m_typed = false;
    m_date = *typed;
    ShowDate();
    emit dateChanged();
    if (!m_committed) {
        m_committed = true;
        emit dateCommitted();
    }
    return true;
}

void CDatePickerCtrl::SelectPart(CDateTextParser::Part part)
{
    const QString text = m_edit->text();
    for (const CDateTextParser::Run &run : CDateTextParser(m_typingPicture).ReadRuns(text)) {
        if (run.part == part) {
            m_edit->setSelection(int(run.start), int(run.length));
            return;
        }
    }
}

void CDatePickerCtrl::Step(int delta)
{
    const qsizetype pos = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
    const auto step = CDateTextParser(m_typingPicture).StepAt(m_edit->text(), pos, delta);
    if (!step) {
        QApplication::beep();
        return;
    }
    m_typed = false;
    m_date = step->date;
    ShowDate();
    SelectPart(step->part);
    m_committed = false;
    emit dateChanged();
}

CDateTextParser::Part CDatePickerCtrl::PartAt(const QPoint &point) const
{
    // The text still shows the weekday: its runs say which part the point is over.
    const QString text = m_edit->text();
    const int pos = m_edit->cursorPositionAt(point);
    const QList<CDateTextParser::Run> runs = CDateTextParser(m_displayPicture).ReadRuns(text);
    const int index = CDateTextParser::RunAt(runs, pos);
    if (index < 0)
        return CDateTextParser::Part::Day;
    const CDateTextParser::Part part = runs[index].part;
    if (part == CDateTextParser::Part::None || part == CDateTextParser::Part::Weekday)
        return CDateTextParser::Part::Day;
    return part;
}

bool CDatePickerCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_none) {
        // The drop-down opens from the box too while the field holds none.
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F4 ||
                (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
                OpenDropDown();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        const bool alt = key->modifiers() & Qt::AltModifier;
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && alt)) {
            OpenDropDown();
            return true;
        }
        if (alt || (key->modifiers() & Qt::ControlModifier))
            break;
        if (key->key() == Qt::Key_Up || (key->key() == Qt::Key_Plus && keypad)) {
            Step(1);
            return true;
        }
        if (key->key() == Qt::Key_Down || (key->key() == Qt::Key_Minus && keypad)) {
            Step(-1);
            return true;
        }
        // Enter goes on to the dialog, whose OK reads the typed text (GetDateTime) and commits it
        // by taking the focus.
        break;
    }
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason)
            break;
        m_focused = true;
        if (m_typed)
            break;
        m_clickPart.reset();
        if (reason == Qt::MouseFocusReason) {
            // The press that gave the focus comes next, onto the text that still shows the
            // weekday: it says which part was clicked.
            m_focusingClick = true;
            QTimer::singleShot(0, this, [this] {
                if (!m_focusingClick)
                    return;
                m_focusingClick = false;
                ShowDate();
                m_edit->selectAll();
            });
            break;
        }
        ShowDate();
        m_edit->selectAll();
        break;
    }
    case QEvent::MouseButtonPress:
        if (m_focusingClick) {
            // The part clicked is selected once the click is placed, in the text without the
            // weekday, so that typing replaces it.
            m_focusingClick = false;
            m_clickPart = PartAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            ShowDate();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_clickPart) {
            const CDateTextParser::Part part = *m_clickPart;
            m_clickPart.reset();
            if (!m_edit->hasSelectedText())
                SelectPart(part);
        } else if (!m_typed && !m_edit->hasSelectedText()) {
            // A click on a part of the date selects it, for typing over; in text being typed the
            // click only places the cursor.
            const QList<CDateTextParser::Run> runs =
                CDateTextParser(m_typingPicture).ReadRuns(m_edit->text());
            const int index = CDateTextParser::RunAt(runs, m_edit->cursorPosition());
            if (index >= 0 && runs[index].part != CDateTextParser::Part::None)
                m_edit->setSelection(int(runs[index].start), int(runs[index].length));
        }
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            break;
        m_clickPart.reset();
        m_focusingClick = false;
        m_focused = false;
        // What was typed is read on leaving; the weekday of the date shows again.
        if (CommitText())
            ShowDate();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
