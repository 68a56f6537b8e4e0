// The list of open reminder windows.
#include "shell/reminders/ReminderWindows.h"

#include "core/document/CalendarDocument.h"
#include "core/items/CalendarItem.h"
#include "core/items/ItemRef.h"
#include "editing/base/ReminderOptionsPort.h"
#include "shell/reminders/ProgramReminderShell.h"
#include "shell/reminders/ReminderDlg.h"
#include "shell/sound/SoundPlayer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

CReminderWindows::CReminderWindows(CCalendarDocument &document, QObject *parent)
    : QObject(parent), m_document(document)
{
    // The window manager takes the reminders into the full-screen main window's layer and out of it
    // as the focus comes to the program's windows and goes, in an order of its own.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &CReminderWindows::RaisePinned);
    // Every editor's Setup..., from a view, the TaskPad, the tray or a reminder window.
    SetReminderOptionsPort([this](CCalendarItem &item, bool readOnly, QWidget *editor) {
        return CProgramReminderShell::RunReminderOptions(m_document, item, readOnly, editor);
    });
}

CReminderWindows::~CReminderWindows()
{
    SetReminderOptionsPort({});
    for (const QPointer<CReminderDlg> &window : std::vector<QPointer<CReminderDlg>>(m_windows))
        delete window.data();
}

IReminderShell &CReminderWindows::Shell()
{
    if (m_shell)
        return *m_shell;
    if (!m_programShell)
        m_programShell = std::make_unique<CProgramReminderShell>(*this);
    return *m_programShell;
}

bool CReminderWindows::CreateReminder(CItemRef &holder)
{
    auto *window = new CReminderDlg(*this);
    // Listed first, so that it is found while it comes up.
    m_windows.insert(m_windows.begin(), window);
    if (!window->CreateReminder(holder)) {
        WindowClosed(window);
        delete window;
        return false;
    }
    return true;
}

std::vector<IReminderWindow *> CReminderWindows::GetWindows() const
{
    std::vector<IReminderWindow *> out;
    for (const QPointer<CReminderDlg> &window : m_windows) {
        if (window && !window->IsClosing())
            out.push_back(window.data());
    }
    return out;
}

CReminderDlg *CReminderWindows::WindowAt(int index) const
{
    const std::vector<IReminderWindow *> windows = GetWindows();
    if (index < 0 || index >= int(windows.size()))
        return nullptr;
    return static_cast<CReminderDlg *>(windows[std::size_t(index)]);
}

CReminderDlg *CReminderWindows::FindWindow(int kind, std::uint32_t recordId) const
{
    for (IReminderWindow *w : GetWindows()) {
        auto *window = static_cast<CReminderDlg *>(w);
        if (window->GetRecordId() == recordId && (kind == 0 || window->GetKind() == kind))
            return window;
    }
    return nullptr;
}

bool CReminderWindows::IsReminderWindowOpen(const CItemKey &key) const
{
    return key.itemId != 0 && FindWindow(key.kind, key.itemId) != nullptr;
}

QWidget *CReminderWindows::GetReminderWindow(const CItemKey &key) const
{
    return key.itemId != 0 ? FindWindow(key.kind, key.itemId) : nullptr;
}

void CReminderWindows::HoldReminderWindow(const CItemKey &key, bool hold)
{
    if (CReminderDlg *window = key.itemId != 0 ? FindWindow(key.kind, key.itemId) : nullptr)
        window->SetHeldByEditor(hold);
}

void CReminderWindows::CloseReminderWindow(const CItemKey &key)
{
    if (CReminderDlg *window = key.itemId != 0 ? FindWindow(key.kind, key.itemId) : nullptr)
        window->Close();
}

void CReminderWindows::WatchMainWindow(QWidget *window)
{
    if (window)
        window->installEventFilter(this);
}

bool CReminderWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Only the main window is watched; it may be on its way out here (its hide on deletion).
    const QEvent::Type type = event->type();
    // Shown, the main window comes onto the screen once this returns: the reminders are the
    // program's own before it does, so that the window manager puts it under them.
    if (type == QEvent::Show && watched == MainWindow())
        FollowMainWindow();
    if ((type == QEvent::WindowStateChange || type == QEvent::Show || type == QEvent::Hide) &&
        !m_followPending) {
        // Once the change is done and the window shows as it now is.
        m_followPending = true;
        QTimer::singleShot(0, this, &CReminderWindows::FollowMainWindow);
    }
    return QObject::eventFilter(watched, event);
}

void CReminderWindows::FollowMainWindow()
{
    m_followPending = false;
    for (IReminderWindow *w : GetWindows())
        static_cast<CReminderDlg *>(w)->KeepAbove();
    // Filling the screen or leaving it, the main window takes the reminders into its layer or out
    // of it, in an order of the window manager's.
    RaisePinned();
}

namespace {
// One reminder of one data file: the file, the item and its occurrence.
QString PlaceKey(CCalendarDocument &document, const CReminderDlg &window)
{
    const CReminderContent &content = window.Content();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(document.GetDataFile().GetPath())
        .arg(content.kind)
        .arg(content.recordId)
        .arg(content.occurrenceDate.Value(), 0, 'g', 17);
}
// Enough for every window a person keeps up; the oldest places go first.
constexpr std::size_t kPlacesKept = 64;
} // namespace

void CReminderWindows::RememberPlace(const CReminderDlg &window)
{
    const QString key = PlaceKey(m_document, window);
    m_places.erase(
        std::remove_if(m_places.begin(), m_places.end(), [&](const Place &p) { return p.key == key; }),
        m_places.end());
    if (m_places.size() >= kPlacesKept)
        m_places.erase(m_places.begin());
    m_places.push_back({key, window.geometry()});
}

bool CReminderWindows::TakePlace(const CReminderDlg &window, QRect &geometry)
{
    const QString key = PlaceKey(m_document, window);
    const auto it =
        std::find_if(m_places.begin(), m_places.end(), [&](const Place &p) { return p.key == key; });
    if (it == m_places.end())
        return false;
    geometry = it->geometry;
    m_places.erase(it);
    return true;
}

void CReminderWindows::MinimiseAll()
{
    for (IReminderWindow *w : GetWindows())
        static_cast<CReminderDlg *>(w)->showMinimized();
}

void CReminderWindows::RestoreAll()
{
    for (IReminderWindow *w : GetWindows()) {
        auto *window = static_cast<CReminderDlg *>(w);
        if (window->isMinimized())
            window->showNormal();
    }
}

void CReminderWindows::StopAllSounds()
{
    for (IReminderWindow *w : GetWindows())
        static_cast<CReminderDlg *>(w)->StopSound();
}

void CReminderWindows::RaisePinned()
{
    // Over a full-screen main window the window manager holds every reminder in that window's
    // layer, pinned or not, where the last raised stands on top.
    std::vector<CReminderDlg *> pinned;
    bool others = false;
    const std::vector<IReminderWindow *> windows = GetWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto *window = static_cast<CReminderDlg *>(*it);
        if (!window->isVisible() || window->isMinimized())
            continue;
        if (window->IsTopmost())
            pinned.push_back(window);
        else
            others = true;
    }
    if (others)
        for (CReminderDlg *window : pinned)
            window->raise();
}

void CReminderWindows::WindowActivated(CReminderDlg *window)
{
    // A window not pinned that the person activates comes to the top: the pinned ones stay above.
    if (window && !window->IsTopmost())
        RaisePinned();
    const auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (it == m_windows.end() || it == m_windows.begin())
        return;
    QPointer<CReminderDlg> keep = *it;
    m_windows.erase(it);
    m_windows.insert(m_windows.begin(), keep);
}

void CReminderWindows::WindowClosed(CReminderDlg *window)
{
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [window](const QPointer<CReminderDlg> &w) { return !w || w == window; }),
                    m_windows.end());
}
