// The "Printing" window of a long print to a PDF over an existing file, ended by a person in
// each way there is: its Cancel button, Escape and the window manager's close box (Alt+F4).
// Each stops the job at the page being printed and leaves the file as it was; until the job
// has ended the main window takes no input, and after it the window is at hand again.
#include "DesktopAppFixture.h"

#include "common/BusyCalendar.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJobRunner.h"
#include "output/print/PrintingDialog.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/menus/MenuBarEx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {

class PrintingWindowDesktopTest : public DesktopAppFixture
{
  protected:
    void SetUp() override
    {
        DesktopAppFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    }
    void TearDown() override
    {
        CPrintJobRunner::SetDialogRunner({});
        DesktopAppFixture::TearDown();
    }

    // File, Print goes on with the PDF printer into `pdf`, in a style over a range of days.
    static void PrintWith(const QString &pdf, int style, const CDateTime &first, const CDateTime &last)
    {
        CPrintJobRunner::SetDialogRunner([=](CPrintDialogQV &dialog) {
            dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
            dialog.SetOutputFile(pdf);
            dialog.SelectStyle(style);
            dialog.SetRange(first, last);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
    }
    static CPrintingDialog *PrintingWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *printing = dynamic_cast<CPrintingDialog *>(w); printing && printing->isVisible())
                return printing;
        return nullptr;
    }
    // The page number the window shows; 0 before the first.
    static int ShownPage(CPrintingDialog &window)
    {
        auto *form = window.findChild<QFormLayout *>();
        for (int row = 0; form && row < form->rowCount(); ++row) {
            auto *label = form->itemAt(row, QFormLayout::LabelRole);
            auto *field = form->itemAt(row, QFormLayout::FieldRole);
            if (label && field && qobject_cast<QLabel *>(label->widget()) &&
                static_cast<QLabel *>(label->widget())->text() == QStringLiteral("Page"))
                return qobject_cast<QLabel *>(field->widget())->text().toInt();
        }
        return 0;
    }
    // A click on the main window's File menu: a menu that opens says the window takes input.
    bool FileMenuOpens()
    {
        CMenuBarEx *bar = Window()->MenuBar();
        DesktopPerson::Click(bar, bar->ItemRect(0).center());
        DesktopPerson::Settle(150);
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return false;
        popup->close();
        DesktopPerson::Key(QStringLiteral("Escape"));
        return true;
    }
};

TEST_F(PrintingWindowDesktopTest, CancelEscapeAndTheCloseBoxStopTheJobAndKeepTheFile)
{
    const QString pdf = m_dir.filePath(QStringLiteral("months.pdf"));
    // Twenty years of months: far more pages than are printed before the person stops it.
    PrintWith(pdf, 260, CDateTime(2000, 1, 1), CDateTime(2019, 12, 31));
    const struct Way
    {
        const char *name;
        std::function<void(CPrintingDialog &)> end;
    } ways[] = {
        {"Cancel",
         [](CPrintingDialog &window) {
             // Clicked, not pressed: the window stays until the page being printed is done.
             QAbstractButton *cancel = DesktopPerson::Button(window, QStringLiteral("Cancel"));
             ASSERT_NE(cancel, nullptr);
             ASSERT_TRUE(cancel->isEnabled());
             DesktopPerson::Click(cancel);
         }},
        {"Escape", [](CPrintingDialog &) { DesktopPerson::Key(QStringLiteral("Escape")); }},
        {"close box", [](CPrintingDialog &) { DesktopPerson::Key(QStringLiteral("alt+F4")); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        {
            QFile old(pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("old");
        }
        // Watched from inside the job's own event handling, a step a tick: the replace question
        // answered, the window found mid-job, the main window tried, then the window ended.
        bool asked = false, ended = false, triedWhileBlocked = false;
        int endedAt = 0;
        QStringList takenMidJob;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal); box && !asked) {
                asked = true;
                EXPECT_TRUE(box->text().contains(QStringLiteral("already exists")))
                    << box->text().toStdString();
                DesktopPerson::Press(*box, QStringLiteral("Yes"));
                return;
            }
            if (CPrintJobRunner::IsPrinting() && !PrintingWindow())
                takenMidJob << QStringLiteral("no Printing window while pages print");
            if (CPrintJobRunner::IsPrinting() && !modal)
                takenMidJob << QStringLiteral("the main window takes input while pages print");
            CPrintingDialog *window = PrintingWindow();
            if (ended || !window || ShownPage(*window) < 2)
                return;
            ended = true;
            watch.stop();
            EXPECT_FALSE(FileMenuOpens()) << "the main window took a click mid-job";
            triedWhileBlocked = true;
            // The person's hand goes back to the window that is printing.
            DesktopPerson::Activate(window);
            endedAt = ShownPage(*window);
            way.end(*window);
            // Told to stop, it stays (Cancel grey) until the page being printed is done.
            DesktopPerson::Shot(
                window, QStringLiteral("printing_window_after_") +
                            QString::fromLatin1(way.name).replace(QLatin1Char(' '), QLatin1Char('_')));
            watch.start();
        });
        watch.start();
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
        watch.stop();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(ended && triedWhileBlocked);
        takenMidJob.removeDuplicates();
        EXPECT_TRUE(takenMidJob.isEmpty()) << takenMidJob.join(QStringLiteral("; ")).toStdString();
        EXPECT_FALSE(CPrintJobRunner::IsRunning());
        // Stopped at the page it was printing.
        EXPECT_GT(CPrintJobRunner::LastCountedPages(), 200);
        EXPECT_LE(CPrintJobRunner::LastPrintedPages(), endedAt + 1);
        QFile kept(pdf);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old"));
        EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral(".months.pdf*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        // The job over, the window is gone and the main window is at hand again.
        EXPECT_EQ(PrintingWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(FileMenuOpens());
    }
}

// A busy month printed in Details takes a while to gather and count: the "Printing" window is up
// from the start, says it is counting the pages, and its Cancel ends the job there, before any
// page prints or the file is written.
TEST_F(PrintingWindowDesktopTest, TheWindowShowsWhileThePagesAreCountedAndCancelEndsTheCount)
{
    BusyCalendarShape shape;
    shape.first = CDateTime(2024, 5, 1);
    shape.days = 31;
    shape.events = 3000;
    ASSERT_EQ(FillBusyCalendar(m_app->Document(), shape), S_OK);
    const QString pdf = m_dir.filePath(QStringLiteral("details.pdf"));
    PrintWith(pdf, 32, CDateTime(2024, 5, 1), CDateTime(2024, 5, 31));
    // Watched from inside the job's own event handling: the first time the window is seen it is
    // looked at and cancelled.
    QString firstSeen;
    QStringList boxes;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->reject();
            return;
        }
        CPrintingDialog *window = PrintingWindow();
        if (!firstSeen.isNull() || !window)
            return;
        watch.stop();
        ASSERT_TRUE(DesktopPerson::WaitShown(window));
        for (const QLabel *label : window->findChildren<QLabel *>())
            firstSeen += label->text() + QLatin1Char('\n');
        DesktopPerson::Shot(window, QStringLiteral("printing_window_counting"));
        DesktopPerson::Activate(window);
        QAbstractButton *cancel = DesktopPerson::Button(*window, QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        DesktopPerson::Click(cancel);
        watch.start();
    });
    watch.start();
    EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
    watch.stop();
    EXPECT_TRUE(firstSeen.contains(CPrintingDialog::CountingText())) << firstSeen.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(CPrintJobRunner::IsRunning());
    EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(PrintingWindow(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
