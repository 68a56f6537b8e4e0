// The tray notice.
#include "shell/tray/TrayNoticeDlg.h"

#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "core/system/ReadingOrder.h"
#include "editing/base/DialogSupport.h"
#include "shell/tray/TrayArt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

// A missing entry reads as 1, so the notice shows until it is turned off. Any nonzero value counts
// as wanted.
bool CTrayNoticeDlg::IsWanted()
{
    return GetProfileInt(GetConstString(ConstName::Common), QStringLiteral("X"), 1) != 0;
}

CTrayNoticeDlg::CTrayNoticeDlg(QWidget *parent) : QDialog(parent)
{
    ApplyReadingOrder(this);
    const QString program = GetConstString(ConstName::ProgramName);
    setWindowTitle(program);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto *text = new QLabel(tr("Although you have closed the program window, the program will continue to run in the "
                               "taskbar (near the clock) so that you can receive reminders."),
                            this);
    text->setWordWrap(true);
    auto *howToExit = new QLabel(
        tr("To exit %1, right click the taskbar icon and select \"Exit\" from the menu.").arg(program), this);
    howToExit->setWordWrap(true);
    // Where the icon is: the panel's notification area with the program's icon ringed.
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("trayPicture"));
    // The picture is chosen once, from the reading direction in force when the dialog is built.
    m_picture->setPixmap(MakeTrayNoticePicture(IsRightToLeftReading()));
    m_picture->setAlignment(Qt::AlignCenter);
    m_dontShow = new QCheckBox(tr("&Don't show me this message again"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTrayNoticeDlg::OnOk);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(text);
    texts->addWidget(howToExit);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(14);
    column->addLayout(row);
    column->addWidget(m_picture);
    column->addWidget(m_dontShow);
    column->addWidget(buttons);
    // Without a minimum width the word-wrapped labels could let the dialog shrink into a narrow,
    // tall box.
    text->setMinimumWidth(340);
}

void CTrayNoticeDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The beep comes after the base class has shown the dialog, and it sounds on every show.
    QApplication::beep();
}

void CTrayNoticeDlg::OnOk()
{
    // Only a ticked box writes anything, so leaving it unticked never turns a stored 0 back on.
    // Once 0 is stored, IsWanted returns false on later closes. The profile is synced before the
    // dialog is accepted.
    if (m_dontShow->isChecked()) {
        WriteProfileInt(GetConstString(ConstName::Common), QStringLiteral("X"), 0);
        CProfile::Instance().Sync();
    }
    accept();
}
