// The zoom-day popup: frame, heading, owner-drawn rows and input forwarding.
#include "views/zoom/DayZoomList.h"

#include "core/dates/DateFormats.h"
#include "core/system/AppSettings.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/StringTable.h"
#include "views/base/CalendarViewWnd.h"
#include "views/base/CustomWnd.h"
#include "views/base/TipText.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/drawing/ItemBox.h"
#include "views/drawing/ItemTypeMenus.h"
#include "views/drawing/TypeIconDrawing.h"
#include "toolkit/style/MenuLook.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

namespace {
// The one list that Current() returns. The constructor sets it, so a newer list replaces an older
// one; the destructor and DestroyWindow clear it only while it still points at that list, so a
// closed list stops being current before its deletion.
CDayZoomList *g_current = nullptr;

// "< undefined >": the entry that stands for a missing type list.
constexpr int kIdsUndefinedType = 59311;

// Frame widths around the list (left and right, top and bottom).
constexpr int kFrameX = 9;
// ClientArea insets the list by these and paintEvent places the heading inside them, so the two
// stay in step.
constexpr int kFrameY = 8;

// Every row is painted by the owner's PaintRow and is as tall as the owner's row height; with
// uniform item sizes set on the list, the row height can be taken once for all rows.
class RowDelegate : public QStyledItemDelegate
{
  public:
    RowDelegate(const CDayZoomList &owner, QObject *parent) : QStyledItemDelegate(parent), m_owner(owner) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_owner.PaintRow(*painter, option.rect, index.row(), option.state & QStyle::State_HasFocus);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(1, m_owner.GetRowHeight());
    }

  private:
    // The delegate is parented to the list, which is a child of the owner, so Qt deletes it before
    // the owner and the reference never dangles.
    const CDayZoomList &m_owner;
};
} // namespace

CDayZoomList::CDayZoomList(IViewContainer *owner, int dayKey, const CDateTime &day, bool gradient,
                           QWidget *ownerWindow)
    : QWidget(ownerWindow, Qt::Tool | Qt::FramelessWindowHint), m_model(owner, dayKey, day, gradient)
{
    // A list becomes current as soon as it is built, before any row is added.
    g_current = this;
    setAttribute(Qt::WA_DeleteOnClose);
    m_model.SetHost(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list%1").arg(kListId));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The item text is not what gets drawn: the delegate paints each row from the model.
    m_list->setItemDelegate(new RowDelegate(*this, m_list));
    // Filters on both the list and its viewport: eventFilter tells them apart by the watched
    // object, taking keys, the keyboard menu and focus from the list, and mouse presses and tips
    // from the viewport.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // The frame passes the focus on to its rows.
    setFocusProxy(m_list);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Repaint sets the widget selection row by row from the model with m_syncing raised; without
    // this check, each change would copy a half-built selection back into the model and refresh
    // the details pane each time.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_syncing)
            return;
        SyncSelectionToModel();
        m_model.UpdateDetailsPane(false);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { RunCommand(ZoomCommand::Open); });
    connect(m_list, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { ShowContextMenu(m_list->viewport()->mapToGlobal(p)); });
    // Runs after the list is created because SetFonts also sets the list's font.
    SetFonts(font());
}

CDayZoomList::~CDayZoomList()
{
    if (g_current == this)
        g_current = nullptr;
}

CDayZoomList *CDayZoomList::Current()
{
    return g_current;
}

// Three fonts: plain, struck out for completed items in PaintRow, and bold for the heading in
// paintEvent. The heights follow from them; a 13-pixel text line gives 18-pixel rows, and a
// 15-pixel bold line gives an 18-pixel heading.
void CDayZoomList::SetFonts(const QFont &font)
{
    m_fonts[0] = font;
    m_fonts[1] = font;
    m_fonts[1].setStrikeOut(true);
    m_fonts[2] = font;
    m_fonts[2].setWeight(QFont::Bold);
    m_textHeight = QFontMetrics(m_fonts[0]).height();
    m_rowHeight = m_textHeight + 5;
    m_headingHeight = QFontMetrics(m_fonts[2]).height() + 3;
    m_list->setFont(m_fonts[0]);
}

void CDayZoomList::ClearRows()
{
    m_model.ClearRows();
    Repaint();
}

// A negative index from the model means it refused the row; the list is then left as it was and
// nothing is repainted.
bool CDayZoomList::AddRow(std::unique_ptr<CDisplayItem> item)
{
    if (m_model.AddRow(std::move(item)) < 0)
        return false;
    Repaint();
    return true;
}

// Sizes the window from the row count, row and heading heights, and the screen's free height (600
// when there is no primary screen), then centres it over the owner's top-level frame, or over the
// screen's free area without an owner. For example, a 300 by 200 window over a frame centred at
// (800, 500) is moved to (650, 400).
void CDayZoomList::FitWindowSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int workArea = screen ? screen->availableGeometry().height() : 600;
    const QSize size =
        CDayZoomModel::FitWindowSize(m_model.GetRowCount(), m_rowHeight, m_headingHeight, workArea);
    resize(size);
    const QWidget *ownerWindow = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect over =
        ownerWindow ? ownerWindow->frameGeometry() : (screen ? screen->availableGeometry() : QRect());
    if (!over.isEmpty())
        move(over.center() - QPoint(size.width() / 2, size.height() / 2));
}

// Measured with the plain font, the one PaintRow uses for the times of items that are not
// completed.
void CDayZoomList::MeasureTimeColumns()
{
    const QFontMetrics fm(m_fonts[0]);
    m_columns = m_model.MeasureTimeColumns([&](const QString &s) { return fm.horizontalAdvance(s); });
}

// The clipboard takes ownership of the data. Success is judged by reading back the transfer
// format: it is false with no clipboard or no data, or when the bytes now on the clipboard differ
// from those set.
bool CDayZoomList::SetClipboardData(std::unique_ptr<QMimeData> data)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || !data)
        return false;
    const QByteArray check = data->data(TransferFormatMimeType());
    clipboard->setMimeData(data.release());
    const QMimeData *now = clipboard->mimeData();
    return now && now->data(TransferFormatMimeType()) == check;
}

// Counts the nested runs of menus, commands and keys. DestroyWindow deletes the list at once only
// when none are running, so the list's memory outlives any call that closes it from within.
CDayZoomList::RunScope::RunScope(CDayZoomList &list) : m_list(list)
{
    ++m_list.m_running;
}

CDayZoomList::RunScope::~RunScope()
{
    // The outermost run to end carries out the deletion that a close during it postponed.
    if (--m_list.m_running == 0 && m_list.m_closed)
        m_list.deleteLater();
}

// A closed list ignores every command; the scope keeps the list alive while the model's command
// runs, even if that command closes it.
void CDayZoomList::RunCommand(int commandId)
{
    if (m_closed)
        return;
    RunScope scope(*this);
    m_model.OnCommand(commandId);
}

void CDayZoomList::PostCommand(int commandId)
{
    // A command posted before the list closed has nothing left to act on.
    QTimer::singleShot(0, this, [this, commandId] { RunCommand(commandId); });
}

// Safe to call twice: the second call returns at once. The list is hidden at once even when its
// deletion must wait.
void CDayZoomList::DestroyWindow()
{
    if (m_closed)
        return;
    m_closed = true;
    if (g_current == this)
        g_current = nullptr;
    hide();
    // Inside its own menu, a box or an editor the deletion waits for the outermost frame.
    if (m_running == 0)
        deleteLater();
}

// The fixed commands, plus one command per item type in the inclusive range from FirstType to
// LastType.
bool CDayZoomList::IsOwnCommand(int id)
{
    switch (id) {
    case ZoomCommand::Open:
    case ZoomCommand::Properties:
    case ZoomCommand::Print:
    case ZoomCommand::Copy:
    case ZoomCommand::Cut:
    case ZoomCommand::Delete:
    case ZoomCommand::EventToTask:
    case ZoomCommand::TaskToEvent:
    case ZoomCommand::Lock:
    case ZoomCommand::Unlock:
    case ZoomCommand::MarkComplete:
    case ZoomCommand::SelectAll:
    case ZoomCommand::Close:
        return true;
    default:
        return id >= ZoomCommand::FirstType && id <= ZoomCommand::LastType;
    }
}

bool CDayZoomList::OnCommand(int id)
{
    // The program's print command acts as the list's own Print, both when it runs and when its
    // state is asked for.
    if (id == ZoomCommand::FilePrint)
        id = ZoomCommand::Print;
    if (!IsOwnCommand(id))
        return false;
    RunCommand(id);
    return true;
}

bool CDayZoomList::OnUpdateCommand(int id, CCmdUI &ui)
{
    if (id == ZoomCommand::FilePrint)
        id = ZoomCommand::Print;
    // Commands outside the list's set are left unhandled here and their state is not touched.
    if (!IsOwnCommand(id))
        return false;
    ui.Enable(!m_closed && m_model.IsCommandEnabled(id));
    return true;
}

// Qt keeps override cursors on a stack, so each call with on must be matched by one with it off.
void CDayZoomList::SetWaitState(bool on)
{
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// The menu opens by the first selected row; with no selection it goes to the point the model
// derives from an empty rectangle, mapped from this window instead of the viewport.
QPoint CDayZoomList::KeyboardMenuPos() const
{
    const std::vector<int> rows = m_model.GetSelectedRows();
    QListWidgetItem *item = rows.empty() ? nullptr : m_list->item(rows.front());
    if (!item)
        return mapToGlobal(CDayZoomModel::KeyboardMenuPoint(QRect(), m_rowHeight));
    const QRect row = m_list->visualItemRect(item);
    return m_list->viewport()->mapToGlobal(CDayZoomModel::KeyboardMenuPoint(row, m_rowHeight));
}

// The items are rebuilt only when their count differs from the model's; the selection is then
// copied over with m_syncing set, so the selection signal does not write it back.
void CDayZoomList::Repaint()
{
    m_syncing = true;
    if (m_list->count() != m_model.GetRowCount()) {
        m_list->clear();
        for (int i = 0; i < m_model.GetRowCount(); ++i)
            m_list->addItem(CDayZoomModel::RowText(*m_model.GetRow(i)));
    }
    for (int i = 0; i < m_model.GetRowCount(); ++i)
        m_list->item(i)->setSelected(m_model.IsSelected(i));
    m_syncing = false;
    m_list->viewport()->update();
}

void CDayZoomList::SyncSelectionToModel()
{
    // Bounded by both counts, so a list and model that are briefly out of step cannot index past
    // either.
    for (int i = 0; i < m_list->count() && i < m_model.GetRowCount(); ++i)
        m_model.SetSelected(i, m_list->item(i)->isSelected());
}

// The list's area, under the heading and inside the frame: a 300 by 200 window with an 18-pixel
// heading gives a rectangle at (9, 26) that is 282 by 166.
QRect CDayZoomList::ClientArea() const
{
    return rect().adjusted(kFrameX, kFrameY + m_headingHeight, -kFrameX, -kFrameY);
}

// Draws one row from the model, not from the list item, so a stale item text does not matter here.
// Rows the model no longer has are left blank.
void CDayZoomList::PaintRow(QPainter &painter, const QRect &rect, int row, bool hasFocus) const
{
    const CDisplayItem *item = m_model.GetRow(row);
    if (!item)
        return;
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const bool selected = m_model.IsSelected(row);
    // Selected rows in the selection colours; otherwise a type with its own colours gives the
    // text, the frame and the fill, as the views draw its entries.
    COLORREF back = colors.viewBackground;
    COLORREF text = colors.windowText;
    COLORREF frame = colors.frame;
    GradientPair shades = MakeGradientPair(back);
    // Without a catalog of this class, every row keeps the default colours.
    const auto *types = dynamic_cast<const CItemTypeList *>(GetItemTypeCatalog());
    const CItemType *type = types ? types->GetType(item->GetItemTypeIndex()) : nullptr;
    if (selected) {
        back = frame = colors.highlight;
        text = colors.highlightText;
        shades = MakeGradientPair(back);
    } else if (type && type->HasFlag(CItemType::kFlagOwnColors)) {
        back = frame = type->GetFillColor();
        text = type->GetTextColor();
        shades = type->GetGradientColors();
    }
    // The border sits one pixel inside the row at top and bottom, which leaves a gap between rows;
    // the fill sits one pixel inside the border.
    const QRect outer = rect.adjusted(0, 1, 0, -1);
    const QRect fill = outer.adjusted(1, 1, -1, -1);
    painter.save();
    if (m_model.GetGradient())
        FillGradientRect(painter, fill, shades.light, shades.dark, true);
    else
        painter.fillRect(fill, ToQColor(back));

    const bool allDay = item->HasFlag(CDisplayItem::FlagAllDay);
    const QString caption = CDayZoomModel::RowText(*item);
    painter.setFont(item->HasFlag(CDisplayItem::FlagCompleted) ? m_fonts[1] : m_fonts[0]);
    const QFontMetrics fm(painter.font());
    const CDayZoomModel::RowIconSizes icons = CDayZoomModel::IconSizes(m_textHeight, m_rowHeight);
    const std::vector<int> glyphs = ItemBoxStatusGlyphs(*item);
    const int iconsWidth =
        icons.type + 1 + int(glyphs.size()) * (icons.status.width() + 1);
    int x = rect.left() + 2;
    painter.setPen(ToQColor(text));
    if (allDay) {
        // All-day rows centre the caption together with the icons. For example, a 200-pixel row
        // with a 100-pixel caption and 30 pixels of icons starts at 35; the start is never under
        // 2.
        x = rect.left() + std::max(2, (rect.width() - fm.horizontalAdvance(caption) - iconsWidth) / 2);
    } else {
        painter.drawText(QRect(x, rect.top(), m_columns.start, rect.height()),
                         Qt::AlignRight | Qt::AlignVCenter, FormatCompactTime(item->GetStart()));
        x += m_columns.start;
        // A timed row without a length shows only its start, but x still moves past the end column
        // so that every caption lines up.
        if (item->GetEnd() != item->GetStart())
            painter.drawText(QRect(x + m_columns.space, rect.top(), m_columns.end, rect.height()),
                             Qt::AlignRight | Qt::AlignVCenter, FormatCompactTime(item->GetEnd()));
        x += m_columns.space + m_columns.end + 2;
    }
    // The item-type icon (a task's with the task overlay), then the status icons.
    const auto centred = [&](int height) { return rect.top() + (rect.height() - height) / 2; };
    DrawTypeIconSized(painter, item->GetItemTypeIndex(), x, centred(icons.type), icons.type, icons.type,
                      item->GetKind() == CDisplayItem::KindTask);
    x += icons.type + 1;
    for (int glyph : glyphs) {
        const QSize size = icons.status;
        DrawItemGlyph(painter, glyph, x, centred(size.height()), size.width(), size.height(),
                      std::max(0, rect.right() - x));
        x += size.width() + 1;
    }
    painter.setBrush(Qt::NoBrush);
    if (allDay) {
        // The all-day border keeps the default frame colour for types with their own colours; only
        // a selected row takes the highlight.
        painter.setPen(ToQColor(selected ? frame : colors.frame));
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
        // Inner lines at the left or right edge mark an item that starts before or runs past this
        // day.
        if (item->HasFlag(CDisplayItem::FlagBeginsBefore))
            painter.drawLine(outer.left() + 1, outer.top() + 1, outer.left() + 1, outer.bottom() - 1);
        if (item->HasFlag(CDisplayItem::FlagEndsAfter))
            painter.drawLine(outer.right() - 1, outer.top() + 1, outer.right() - 1, outer.bottom() - 1);
    } else {
        painter.setPen(ToQColor(frame));
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
    }
    painter.setPen(ToQColor(text));
    // The caption takes whatever width is left after the icons, less 2 pixels, and is cut with an
    // ellipsis when it does not fit.
    const QRect textRect(x, rect.top(), std::max(0, rect.right() - x - 2), rect.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fm.elidedText(caption, Qt::ElideRight, textRect.width()));
    if (hasFocus) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

// Returns true when the viewport must not handle the event itself.
bool CDayZoomList::ViewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_list->indexAt(help->pos());
        const QString text = index.isValid() ? m_model.TipText(index.row()) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            // A wrap width is measured only when detailed items are set; otherwise 0 is passed.
            const int width = ProgramSettings().detailedItems ? TipWrapWidth(text, m_fonts[0]) : 0;
            QToolTip::showText(help->globalPos(), TipRichText(WrapTipLines(text, m_fonts[0], width), m_fonts[0]),
                               m_list->viewport(), m_list->visualRect(index));
        }
        // Consumed even when there is no tip, so the viewport never shows a tip of its own.
        return true;
    }
    case QEvent::MouseMove:
        // Dragging with the left button does not stretch the selection.
        return (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton) != 0;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // The right button picks what the menu acts on: nothing outside the rows, the selection
        // when on a selected row, else that row alone.
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        // Right-clicking empty space clears the selection; on a selected row only the current row
        // moves, so the menu acts on the whole selection.
        if (!index.isValid()) {
            m_list->clearSelection();
        } else if (m_list->selectionModel()->isSelected(index)) {
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        } else {
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
        // Right presses are consumed here, so the list's own handling never changes the selection
        // that this code set.
        return true;
    }
    default:
        return false;
    }
}

bool CDayZoomList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && ViewportEvent(event))
        return true;
    if (watched == m_list) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // A closed list swallows every key, so none reaches the list.
            if (m_closed)
                return true;
            RunScope scope(*this);
            // The model sees each key first; only keys it declines reach the checks below.
            if (m_model.OnKey(key->key(), ViewModifiers(key->modifiers())))
                return true;
            // A letter, digit or mark without Ctrl does nothing here: the list must not jump
            // to a row that starts with it.
            const QString text = key->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return true;
        } else if (event->type() == QEvent::ContextMenu &&
                   static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
            // A menu asked for from the keyboard opens by the selection, not at the mouse.
            ShowContextMenu(KeyboardMenuPos());
            return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The list's own menu takes the focus while it shows: that is no leaving.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // A focus loss is reported only when no menu of the list is open, the focus did not
            // move to a popup, and the list is still open.
            if (!m_menuOpen && reason != Qt::PopupFocusReason && !m_closed)
                m_model.OnFocusLost();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDayZoomList::paintEvent(QPaintEvent *)
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    QPainter painter(this);
    // A raised edge: light lines at the top and left, shadow lines at the right and bottom, then
    // the heading band.
    painter.fillRect(rect(), ToQColor(colors.face));
    painter.setPen(ToQColor(colors.buttonHighlight));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(ToQColor(colors.buttonShadow));
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    const QRect heading(kFrameX, kFrameY, width() - 2 * kFrameX, m_headingHeight);
    painter.fillRect(heading, ToQColor(colors.headerBackground));
    painter.setFont(m_fonts[2]);
    painter.setPen(ToQColor(colors.headerText));
    const QFontMetrics fm(m_fonts[2]);
    // The long date is shortened as needed to fit the heading's width in the bold font.
    const QString title = FormatLongDateToFit([&](const QString &s) { return fm.horizontalAdvance(s); },
                                              m_model.GetDay(), heading.width());
    painter.drawText(heading, Qt::AlignCenter | Qt::TextSingleLine, title);
}

void CDayZoomList::resizeEvent(QResizeEvent *)
{
    // The list fills the area under the heading and inside the frame, so its rows follow each
    // resize.
    m_list->setGeometry(ClientArea());
}

void CDayZoomList::closeEvent(QCloseEvent *event)
{
    // Closed from outside (the window manager): the list's own Close, so that the deletion
    // waits for whatever of it still runs.
    event->ignore();
    RunCommand(ZoomCommand::Close);
}

void CDayZoomList::mousePressEvent(QMouseEvent *event)
{
    // Only presses on the frame or heading come here, as the list's viewport takes its own; a
    // right-click there clears the selection.
    if (event->button() == Qt::RightButton) {
        m_model.ClearSelection();
        Repaint();
    }
    QWidget::mousePressEvent(event);
}

void CDayZoomList::ShowContextMenu(const QPoint &globalPos)
{
    struct Entry
    {
        int id;
        const char *text;
    };
    static const Entry kItemCommands[] = {
        {ZoomCommand::Open, "&Open"},
        {ZoomCommand::Print, "&Print"},
        {ZoomCommand::Cut, "Cu&t"},
        {ZoomCommand::Copy, "&Copy"},
        {ZoomCommand::Delete, "&Delete"},
        {ZoomCommand::Lock, "&Lock"},
        {ZoomCommand::Unlock, "&Unlock"},
        {ZoomCommand::SelectAll, "Select A&ll"},
        {ZoomCommand::Properties, "P&roperties"},
        {ZoomCommand::Close, "&Close"},
    };
    // The model picks the menu's shape: Close alone, or the item commands with the types placed
    // first or last.
    const int popup = m_model.GetContextPopup();
    QMenu menu(this);
    const auto add = [&](int id, const char *text) {
        QAction *action = menu.addAction(QString::fromUtf8(text));
        action->setData(id);
        action->setEnabled(m_model.IsCommandEnabled(id));
    };
    // The document's item types, one command each; a disabled placeholder when there are none.
    const auto addTypes = [&](bool separatorAfter) {
        const IItemTypeCatalog *types = GetItemTypeCatalog();
        // Capped at the number of type commands in the range, so extra types get no entry; a type
        // whose info cannot be read is skipped without a placeholder.
        const int count =
            types ? std::min(types->GetTypeCount(), ZoomCommand::LastType - ZoomCommand::FirstType + 1) : 0;
        ItemTypeInfo info;
        for (int i = 0; i < count; ++i) {
            if (!types->GetTypeInfo(i, info))
                continue;
            QAction *action = menu.addAction(MenuIconOfType(i), MenuTextFromName(info.name));
            action->setData(ZoomCommand::FirstType + i);
            action->setEnabled(m_model.IsCommandEnabled(ZoomCommand::FirstType + i));
        }
        if (count == 0)
            menu.addAction(LoadResString(kIdsUndefinedType))->setEnabled(false);
        if (separatorAfter)
            menu.addSeparator();
    };
    if (popup == ZoomPopup::CloseOnly) {
        add(ZoomCommand::Close, "&Close");
    } else {
        // Task menus add Mark Complete and offer a conversion to an event; the others offer a
        // conversion to a task.
        const bool task = popup == ZoomPopup::Task || popup == ZoomPopup::TaskTypesFirst;
        const bool typesFirst = popup == ZoomPopup::TaskTypesFirst || popup == ZoomPopup::ItemTypesFirst;
        if (typesFirst)
            addTypes(true);
        for (const Entry &e : kItemCommands)
            add(e.id, e.text);
        if (task)
            add(ZoomCommand::MarkComplete, "&Mark Complete");
        add(task ? ZoomCommand::TaskToEvent : ZoomCommand::EventToTask,
            task ? "Con&vert Task to Event" : "Convert &Event to Task");
        if (!typesFirst) {
            menu.addSeparator();
            addTypes(false);
        }
    }
    // A closed list builds the menu but never shows it.
    if (m_closed)
        return;
    RunScope scope(*this);
    m_model.UpdateDetailsPane(false);
    // Raised while the menu runs, so the focus filter does not take the menu's focus as the list
    // losing focus.
    m_menuOpen = true;
    QAction *chosen = menu.exec(globalPos);
    m_menuOpen = false;
    // A choice runs only if the list is still open after the menu; the scope postpones any
    // deletion until that command returns.
    if (chosen && !m_closed)
        m_model.OnCommand(chosen->data().toInt());
}
