// The dialog base: modal and modeless runs, the result field and the current dialog.
#include "editing/base/DialogEx.h"

#include "editing/base/DialogSupport.h"
#include "editing/base/ReminderWindowsGate.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {
// The most recent dialog that registered itself. QPointer turns null when that dialog is
// destroyed, and each dialog keeps the one before it to put back.
QPointer<QDialog> g_current;
}

CDialogEx::CDialogEx(QWidget *parent) : QDialog(parent)
{
    ApplyReadingOrder(this);
}

CDialogEx::~CDialogEx()
{
    // Restores the previous dialog only while this one is still current, so a dialog closed out of
    // order leaves a newer current dialog in place.
    if (g_current == this)
        g_current = m_previousCurrent;
    // A modeless dialog holds the gate from CreateModeless until it is destroyed, which the
    // deleteLater in CloseDialog brings about.
    if (m_holdsGate)
        CReminderWindowsGate::Leave();
}

QDialog *CDialogEx::GetCurrentDialog()
{
    return g_current;
}

// The previous dialog is recorded either way, but this one becomes current and holds the gate only
// when disableReminders is set; both are undone after exec returns. The result is m_result: 1
// after accept, 0 after reject.
int CDialogEx::RunModal(bool disableReminders)
{
    m_modeless = false;
    m_previousCurrent = g_current;
    if (disableReminders) {
        g_current = this;
        CReminderWindowsGate::Enter();
    }
    exec();
    if (disableReminders) {
        CReminderWindowsGate::Leave();
        g_current = m_previousCurrent;
    }
    return m_result;
}

void CDialogEx::SetDialogIcon(const QIcon &icon)
{
    m_icon = icon;
    if (!icon.isNull())
        setWindowIcon(icon);
}

bool CDialogEx::CreateModeless()
{
    m_modeless = true;
    if (m_icon.isNull())
        setWindowIcon(QApplication::windowIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    setModal(false);
    m_previousCurrent = g_current;
    g_current = this;
    CReminderWindowsGate::Enter();
    m_holdsGate = true;
    show();
    raise();
    activateWindow();
    return true;
}

void CDialogEx::accept()
{
    m_result = 1;
    CloseDialog();
}

void CDialogEx::reject()
{
    m_result = 0;
    CloseDialog();
}

void CDialogEx::CloseDialog()
{
    // A modeless dialog is hidden and deleted later instead of ended with done, since no exec loop
    // waits for it.
    if (m_modeless) {
        hide();
        deleteLater();
        return;
    }
    done(m_result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// Centres first, then shifts the rectangle back inside the area edge by edge; QRect's right() and
// bottom() are the last pixel inside. Example: a 300-wide dialog in an area from 0 to 199 starts
// at -50 and is moved to left 0.
QRect CDialogEx::CenterInWorkArea(const QRect &dialog, const QRect &area)
{
    QRect r = dialog;
    r.moveTopLeft(QPoint(area.left() + area.width() / 2 - dialog.width() / 2,
                         area.top() + area.height() / 2 - dialog.height() / 2));
    if (r.left() < area.left())
        r.moveLeft(area.left());
    else if (r.right() > area.right())
        r.moveLeft(r.left() - (r.right() - area.right()));
    if (r.top() < area.top())
        r.moveTop(area.top());
    else if (r.bottom() > area.bottom())
        r.moveTop(r.top() - (r.bottom() - area.bottom()));
    return r;
}

void CDialogEx::CenterOnMonitorOf(const QWidget *window)
{
    // A null window does nothing; a window with no screen falls back to the primary screen.
    if (!window)
        return;
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move(CenterInWorkArea(frameGeometry(), screen->availableGeometry()).topLeft());
}
