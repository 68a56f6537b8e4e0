// The print preview under a box a person opens from it at once: the toolbar's Print Preview
// clicked and the preview bar's Setup clicked straight after, before the window has settled.
// While the print style options stand over it, the page beside them shows at the size that fits
// the window, as it does once they close.
#include "AppStartFixture.h"

#include "common/PdfPages.h"
#include "common/desktop/DesktopPerson.h"
#include "output/print/PrintPageView.h"
#include "output/print/PrintPreviewBar.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

namespace {

class PreviewUnderModalDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        // As large as the screen: the page is then wider than the box and shows beside it.
        Window()->showMaximized();
        DesktopPerson::Settle(500);
        DesktopPerson::Activate(Window());
    }
    // The window's tool button of a command, shown.
    QToolButton *ToolButton(int command) const
    {
        for (QToolButton *button : Window()->findChildren<QToolButton *>())
            if (button->isVisible() && button->defaultAction() &&
                button->defaultAction()->data().toInt() == command)
                return button;
        return nullptr;
    }
    CPrintPageView *Pages() const
    {
        return Window()->findChild<CPrintPageView *>(QStringLiteral("printPreviewPages"));
    }
};

TEST_F(PreviewUnderModalDesktopTest, ThePageBesideABoxOpenedAtOnceFitsTheWindow)
{
    QToolButton *preview = ToolButton(ShellCmd::PrintPreview);
    ASSERT_NE(preview, nullptr);
    // Where the preview bar's Setup stands once the preview shows.
    DesktopPerson::Click(preview);
    DesktopPerson::Settle(300);
    ASSERT_NE(Pages(), nullptr);
    auto *bar = Window()->findChild<CPrintPreviewBar *>();
    ASSERT_NE(bar, nullptr);
    QWidget *setupButton = bar->widgetForAction(bar->Action(CPrintPreviewBar::CmdSetup));
    ASSERT_NE(setupButton, nullptr);
    const QPoint setup = DesktopPerson::OnScreen(setupButton, setupButton->rect().center());
    DesktopPerson::Click(bar->widgetForAction(bar->Action(CPrintPreviewBar::CmdClose)));
    DesktopPerson::Settle(300);
    ASSERT_EQ(Pages(), nullptr);
    preview = ToolButton(ShellCmd::PrintPreview);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isEnabled());
    const QPoint previewAt = DesktopPerson::OnScreen(preview, preview->rect().center());

    // Both clicks at once, as a quick hand gives them.
    double zoomUnder = 0;
    QRect pageUnder;
    QRect dialogFrame;
    QImage screen;
    bool seen = false;
    const int windows = DesktopPerson::WhenModal(
        [&] {
            DesktopPerson::Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                QString::number(previewAt.x()), QString::number(previewAt.y()),
                                QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                QString::number(setup.x()), QString::number(setup.y()),
                                QStringLiteral("click"), QStringLiteral("1")});
            QElapsedTimer waited;
            waited.start();
            while (!seen && waited.elapsed() < 10000)
                DesktopPerson::Settle(50);
            if (!seen)
                Window()->screen()->grabWindow(0).save(
                    QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("desktop_preview_no_setup.png")));
        },
        [&](QWidget &window) {
            seen = true;
            EXPECT_NE(qobject_cast<CPrintStyleDlg *>(&window), nullptr)
                << DesktopPerson::TextOf(window).toStdString();
            DesktopPerson::Settle(500);
            if (CPrintPageView *pages = Pages()) {
                zoomUnder = pages->ZoomFactor();
                pageUnder = pages->PageRect(pages->CurrentPage());
            }
            dialogFrame = window.frameGeometry();
            screen = window.screen()->grabWindow(0).toImage();
            screen.save(
                QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("desktop_preview_under_setup.png")));
            DesktopPerson::Press(window, QStringLiteral("Cancel"));
            return false;
        });
    EXPECT_EQ(windows, 1);
    CPrintPageView *pages = Pages();
    ASSERT_NE(pages, nullptr);
    DesktopPerson::Settle(300);
    // Closed, the options gather the pages again and fit them: the page stood so already.
    EXPECT_DOUBLE_EQ(zoomUnder, pages->ZoomFactor());
    const QRect page = pages->PageRect(pages->CurrentPage());
    EXPECT_EQ(pageUnder, page);
    // And the screen showed it: the page's edges beside the box are white paper (the margins
    // of the page hold nothing), not the grey around the pages.
    ASSERT_FALSE(screen.isNull());
    int looked = 0;
    for (const int y : {page.top() + 6, page.center().y(), page.bottom() - 6}) {
        for (const int x : {page.left() + 6, page.right() - 6}) {
            const QPoint at = pages->viewport()->mapToGlobal(QPoint(x, y));
            if (dialogFrame.contains(at) || !pages->viewport()->rect().contains(QPoint(x, y)))
                continue;
            ++looked;
            EXPECT_EQ(qGray(screen.pixel(at)), 255) << at.x() << "," << at.y();
        }
    }
    EXPECT_GT(looked, 0) << "the box covers the whole page";
}

} // namespace
