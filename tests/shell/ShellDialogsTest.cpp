// The About box with its press-and-release link, the tray notice and its "don't show" choice,
// and the information bar as the views reach it.
#include "common/TempProfile.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "core/system/ReadingOrder.h"
#include "shell/app/AboutDlg.h"
#include "shell/mainwnd/MainWnd.h"
#include "toolkit/sheets/PropertySheetBase.h"
#include "shell/tray/TrayNoticeDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Builds the path of a screenshot under a "renders" folder beside the test program, creating the
// folder first so that the later save can succeed; for example "shell_about" gives "<program
// folder>/renders/shell_about.png".
QString RenderFile(const char *name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/%1.png").arg(QString::fromLatin1(name));
}

// Clicks the OK button of the first button box found among the dialog's children, so the dialog
// must contain a button box with an OK button.
void PressOk(QDialog &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// Sends one synthetic left-button event at a point in the widget's own coordinates. A release
// reports no button still held, while a press reports the left button held. sendEvent delivers it
// at once, so a counter can be checked on the very next line.
void Mouse(QWidget *widget, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The opener is swapped for a counter, so no browser starts. Three gestures are tried in turn, and
// only the first, a press and a release both over the link, may raise the count.
TEST(AboutDlg, TheLinkOpensOnlyWhenReleasedOverIt)
{
    TempProfile profile;
    CAboutDlg about;
    int opened = 0;
    about.Link()->SetOpener([&] { ++opened; });
    about.show();
    CPressReleaseLink *link = about.Link();
    const QPoint inside = link->rect().center();
    Mouse(link, QEvent::MouseButtonPress, inside);
    Mouse(link, QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(opened, 1);
    // Pressed, moved off, released: nothing.
    Mouse(link, QEvent::MouseButtonPress, inside);
    // The release lands 20 pixels past the link's full width to the right of its centre, so it is
    // always outside the link's rectangle.
    Mouse(link, QEvent::MouseButtonRelease, inside + QPoint(link->width() + 20, 0));
    EXPECT_EQ(opened, 1);
    // A release alone is no click either.
    Mouse(link, QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(CAboutDlg::LinkAddress().endsWith("/index.html?src=qv-about&version=4.0r"));
    // Pending layout and paint events run first, so that the grab shows the dialog as drawn.
    QApplication::processEvents();
    EXPECT_TRUE(about.grab().toImage().save(RenderFile("shell_about")));
}

// With no owning window the dialog runs modeless. close() leads to deletion, which is deferred, so
// the posted deferred deletes are run before checking that the QPointer has gone null.
TEST(AboutDlg, WithoutAWindowItRunsOnItsOwnAndGoesWhenClosed)
{
    TempProfile profile;
    QPointer<CAboutDlg> about = ShowAboutDialog(nullptr);
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->IsModeless());
    EXPECT_TRUE(about->isVisible());
    about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(about);
}

// A fresh profile wants the notice. OK with the box clear keeps it wanted, and only a ticked box
// turns it off.
TEST(TrayNoticeDlg, DontShowAgainIsRemembered)
{
    TempProfile profile;
    EXPECT_TRUE(CTrayNoticeDlg::IsWanted());
    {
        CTrayNoticeDlg notice;
        notice.show();
        QApplication::processEvents();
        EXPECT_TRUE(notice.grab().toImage().save(RenderFile("shell_tray_notice")));
        // The inner scope destroys this notice before the second one is made.
        PressOk(notice); // with the box clear
    }
    EXPECT_TRUE(CTrayNoticeDlg::IsWanted());
    CTrayNoticeDlg notice;
    notice.show();
    notice.DontShowBox()->setChecked(true);
    PressOk(notice);
    EXPECT_FALSE(CTrayNoticeDlg::IsWanted());
    // The value is read with a default of 1, so 0 shows that a value was actually written.
    EXPECT_EQ(GetProfileInt("Common", "X", 1), 0);
}

// The notice reads the way the program reads, and shows where the icon sits: a panel's end with
// the program's icon ringed, at the right, or at the left when the program reads right to left.
TEST(TrayNoticeDlg, FollowsTheReadingOrderAndShowsWhereTheIconIs)
{
    TempProfile profile;
    // The destructor puts left-to-right back even when an ASSERT leaves the loop early, so later
    // tests do not inherit right-to-left.
    struct ReadingOrderBack
    {
        ~ReadingOrderBack()
        {
            WriteProfileInt(ConstName::Common, ConstName::RTL, 0);
            SettleReadingOrder();
        }
    } leftToRightAgain;
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        WriteProfileInt(ConstName::Common, ConstName::RTL, rightToLeft ? 1 : 0);
        SettleReadingOrder();
        CTrayNoticeDlg notice;
        notice.show();
        QApplication::processEvents();
        EXPECT_EQ(notice.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const auto *picture = notice.findChild<QLabel *>(QStringLiteral("trayPicture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isVisible());
        const QImage image = picture->pixmap().toImage();
        ASSERT_FALSE(image.isNull());
        // The ring is in the notification area's half of the picture.
        const auto ringed = [&image](int x0, int x1) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = x0; x < x1; ++x)
                    n += QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).blue() < 80;
            return n;
        };
        // With an odd width the middle column counts toward the right half.
        const int half = image.width() / 2;
        EXPECT_GT(rightToLeft ? ringed(0, half) : ringed(half, image.width()), 20);
        EXPECT_EQ(rightToLeft ? ringed(half, image.width()) : ringed(0, half), 0);
        EXPECT_TRUE(notice.grab().toImage().save(
            RenderFile(rightToLeft ? "shell_tray_notice_rtl" : "shell_tray_notice_ltr")));
        notice.reject();
    }
}

} // namespace

namespace {

// A Return key pressed on a button inside the sheet clicks that button rather than the dialog's
// default OK.
TEST(PropertySheetBase, ReturnPressesTheFocusedButtonNotTheDefault)
{
    QDialog dialog;
    // The sheet is owned by the dialog, and addTab reparents the page into the sheet.
    auto *sheet = new CPropertySheetBase(&dialog);
    auto *page = new QWidget;
    auto *setup = new QPushButton("Set&up...", page);
    sheet->addTab(page, "General");
    auto *ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    int setupClicks = 0, okClicks = 0;
    QObject::connect(setup, &QPushButton::clicked, [&] { ++setupClicks; });
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
    dialog.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(setup, &press);
    EXPECT_EQ(setupClicks, 1);
    EXPECT_EQ(okClicks, 0);
    // Outside the sheet the dialog's own rules stay.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Only the Setup count is checked here; whether OK was clicked is not asserted.
    QApplication::sendEvent(ok, &again);
    EXPECT_EQ(setupClicks, 1);
}

} // namespace
