// The find bar.
#include "toolkit/bars/FindBar.h"

#include "core/lists/LogFont.h"
#include "core/system/Profile.h"
#include "toolkit/bars/DateFieldFactory.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QAbstractItemView>
#include <QPushButton>

CFindBar::CFindBar(QWidget *parent) : QWidget(parent)
{
    m_lookForLabel = new QLabel(QStringLiteral("Look for:"), this);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // With NoInsert, typed text is not added to the list on Enter; the list is filled only from
    // the history, by FillList.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // The history is offered in the list, never completed into the text: what is typed is what
    // is searched for.
    m_combo->setCompleter(nullptr);
    m_combo->setMinimumContentsLength(24);
    m_startLabel = new QLabel(QStringLiteral("Start:"), this);
    m_start = CreateDateField(this);
    m_endLabel = new QLabel(QStringLiteral("End:"), this);
    m_end = CreateDateField(this);
    m_findNow = new QPushButton(QStringLiteral("Find Now"), this);
    // Find Now is the default button; eventFilter turns Enter into its command unless the focus is
    // on Close.
    m_findNow->setDefault(true);
    m_close = new QPushButton(QStringLiteral("Close"), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(m_lookForLabel);
    layout->addWidget(m_combo, 1);
    layout->addSpacing(6);
    layout->addWidget(m_startLabel);
    layout->addWidget(m_start);
    layout->addWidget(m_endLabel);
    layout->addWidget(m_end);
    layout->addSpacing(6);
    layout->addWidget(m_findNow);
    layout->addWidget(m_close);
    // With no focus proxy and a strong focus policy the bar itself can take the focus, and
    // focusInEvent then hands it on to the control in m_focus.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_findNow, &QPushButton::clicked, this, [this] { emit commandRequested(kCmdFindNow); });
    connect(m_close, &QPushButton::clicked, this, [this] { emit commandRequested(kCmdClose); });
    // Both typing and picking a row from the list mark "Look for:"; FillList blocks the combo's
    // signals, so refilling the list marks nothing.
    connect(m_combo, &QComboBox::editTextChanged, this, [this] { MarkChanged(m_lookForLabel); });
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(m_lookForLabel); });
    OnDateFieldChanged(m_start, [this] { MarkChanged(m_startLabel); });
    OnDateFieldChanged(m_end, [this] { MarkChanged(m_endLabel); });
    // The bar watches its own controls so that eventFilter sees their focus changes and key
    // presses.
    for (QWidget *w : {static_cast<QWidget *>(m_combo), static_cast<QWidget *>(m_findNow),
                       static_cast<QWidget *>(m_close), m_start, m_end})
        w->installEventFilter(this);
    // The focus and the keys go to the parts of a date field, not to the field itself.
    for (QWidget *field : {m_start, m_end})
        for (QWidget *part : field->findChildren<QWidget *>())
            part->installEventFilter(this);
    // Only an editable combo has a line edit, and keys typed into the text reach that line edit
    // rather than the combo.
    if (m_combo->lineEdit())
        m_combo->lineEdit()->installEventFilter(this);
    // The first focusInEvent of the bar lands on the search text.
    m_focus = m_combo;
}

CFindBar::~CFindBar()
{
    // The history is saved only once InitControls has loaded it, so a bar that was never
    // initialised leaves the saved history as it was.
    if (m_loaded)
        m_history.Save(CProfile::Instance());
}

void CFindBar::InitControls()
{
    // The face of the Search view's own font ("ListF"/"Font"), so the bar reads like its list.
    QFont base = font();
    const QString face = LoadFontSettingPoints(QStringLiteral("ListF"), QStringLiteral("Font"), 8).FaceName();
    // An empty face name leaves the widget's own font family in place.
    if (!face.isEmpty())
        base.setFamily(face);
    m_regular = base;
    m_regular.setPointSize(8);
    m_regular.setWeight(QFont::Normal);
    // The labels read as labels of fields that take input: the text colour in a plain weight,
    // slanted once their criterion changed (grey and bold looked like a disabled field).
    m_label = base;
    m_label.setPointSize(9);
    m_label.setWeight(QFont::Normal);
    // The changed font is the label font with italics added, so a marked label keeps the same size
    // and weight.
    m_labelChanged = m_label;
    m_labelChanged.setItalic(true);
    m_combo->setFont(m_regular);
    SetLabelFonts();
    SetDateFieldValue(m_start, CDateTime::Null());
    SetDateFieldValue(m_end, CDateTime::Null());
    if (m_combo->lineEdit())
        m_combo->lineEdit()->setMaxLength(kMaxTextLength);
    m_history.Load(CProfile::Instance());
    m_loaded = true;
    // Row -1 selects no row, so the text typed so far (empty here) stays in the field.
    FillList(-1);
    // Run again after the dates and the list are set, so the labels end up in their plain font
    // whatever those calls marked.
    SetLabelFonts();
}

void CFindBar::SetLabelFonts()
{
    // Each label takes the look's window text colour through its palette.
    const QColor text = ToQColor(CMenuLook::Instance().GetColors().windowText);
    for (QLabel *label : {m_lookForLabel, m_startLabel, m_endLabel}) {
        label->setFont(m_label);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
}

void CFindBar::MarkChanged(QLabel *label)
{
    // Only the font changes; the mark stays until SetLabelFonts runs, either directly or through
    // ClearCriteria.
    label->setFont(m_labelChanged);
}

void CFindBar::ClearCriteria()
{
    m_combo->setEditText(QString());
    SetDateFieldValue(m_start, CDateTime::Null());
    SetDateFieldValue(m_end, CDateTime::Null());
    // Clearing the fields can mark their labels, so the plain fonts are set last.
    SetLabelFonts();
}

void CFindBar::FocusSearchText()
{
    m_combo->setFocus(Qt::OtherFocusReason);
}

void CFindBar::FillList(int selectRow)
{
    // The text is read before clear(), which empties the edit text; the blocker keeps the refill
    // from marking "Look for:" as changed.
    const QString text = m_combo->currentText();
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    m_combo->addItems(m_history.ListRows());
    // A row out of range, such as -1, puts back the text that was there before the refill instead
    // of selecting a history entry.
    if (selectRow >= 0 && selectRow < m_combo->count())
        m_combo->setCurrentIndex(selectRow);
    else
        m_combo->setEditText(text);
}

void CFindBar::AddToHistory(const QString &text)
{
    // The text is cut to kMaxTextLength (255) characters, the same limit as the line edit; the row
    // returned by Add is then selected in the refilled list.
    FillList(m_history.Add(text.left(kMaxTextLength)));
}

QString CFindBar::GetSearchCriteria(CDateTime &start, CDateTime &end) const
{
    start = DateFieldValue(m_start);
    end = DateFieldValue(m_end);
    return m_combo->currentText();
}

QWidget *CFindBar::UnreadDateField() const
{
    // Start is checked before End, so when both hold unreadable text the Start field is returned.
    for (QWidget *field : {m_start, m_end})
        if (!DateFieldReadable(field))
            return field;
    return nullptr;
}

QLabel *CFindBar::Label(int id) const
{
    // Only the three label ids are mapped; every other id, kLookFor included, gives null.
    switch (id) {
    case kLookForLabel:
        return m_lookForLabel;
    case kStartLabel:
        return m_startLabel;
    case kEndLabel:
        return m_endLabel;
    default:
        return nullptr;
    }
}

bool CFindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The line edit is mapped to the combo, and any inner part of a date field is mapped to
        // the field, so m_focus always names one of the bar's own controls.
        if (widget == m_combo->lineEdit())
            widget = m_combo;
        for (QWidget *field : {m_start, m_end})
            if (field->isAncestorOf(widget))
                widget = field;
        m_focus = widget;
        // focusTaken is emitted for the search text and the two buttons only, not for the date
        // fields.
        if (widget == m_combo || widget == m_findNow || widget == m_close)
            emit focusTaken();
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter presses the default button, as in a dialog: "Find Now" unless "Close" has it.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            // While the combo's list is open, Enter is passed on unchanged so that it picks the
            // highlighted row.
            if (m_combo->view() && m_combo->view()->isVisible())
                return QWidget::eventFilter(watched, event); // Enter picks from the open list
            // Enter on Close sends Close; from any other control, date fields included, it sends
            // Find Now, and the key is consumed.
            emit commandRequested(watched == m_close ? kCmdClose : kCmdFindNow);
            return true;
        }
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Tab from Close, or Ctrl+Tab from any control, leaves the bar; Backtab or Shift makes it
        // backwards. A plain Tab elsewhere moves within the bar.
        if (tab && ((key->modifiers() & Qt::ControlModifier) || watched == m_close)) {
            emit tabbedOut(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_close) {
        // "Close" does not keep the default frame once the focus has left it.
        m_close->setDefault(false);
        m_findNow->setDefault(true);
    }
    return QWidget::eventFilter(watched, event);
}

void CFindBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // m_focus is a QPointer, so it is null if that control was destroyed; otherwise the focus goes
    // on to it with the same reason.
    if (m_focus)
        m_focus->setFocus(event->reason());
}

void CFindBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Two frames in the outer border colour, then two in the inner one.
    const auto &c = CMenuLook::Instance().GetColors();
    QRect r = rect().adjusted(0, 0, -1, -1);
    // Passes 0 and 1 draw in the frame colour and passes 2 and 3 in the grid colour, each one
    // pixel further in, so the border is four pixels wide.
    for (int i = 0; i < 4; ++i) {
        painter.setPen(ToQColor(i < 2 ? c.frame : c.grid));
        painter.drawRect(r);
        r.adjust(1, 1, -1, -1);
    }
}
