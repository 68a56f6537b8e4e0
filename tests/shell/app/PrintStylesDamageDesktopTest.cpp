// A calendar whose print styles' header and footer texts cannot be read, as a person meets it on
// the desktop: the start of the program says so once in a box that names the file; the texts a
// person then types in Page Setup are kept and printed, and the next start says nothing more.
#include "AppStartFixture.h"

#include "common/PdfPages.h"
#include "common/desktop/DesktopPerson.h"
#include "core/lists/PrintStyleSet.h"
#include "core/storage/DataFile.h"
#include "core/storage/FixedObjectStore.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJobRunner.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

class PrintStylesDamageDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        m_realBoxes = true;
        CPrintJobRunner::SetProgressFactory([](QWidget *) { return std::make_unique<FakePrintProgress>(); });
    }
    void TearDown() override
    {
        CPrintJobRunner::SetDialogRunner({});
        CPrintJobRunner::SetProgressFactory({});
        AppStartFixture::TearDown();
    }
    // Starts the program on its last calendar; the texts of the boxes it shows meanwhile, each
    // answered with OK.
    QStringList StartAndAnswer()
    {
        QStringList told;
        DesktopPerson::WhenModal([&] { Start({QStringLiteral("-nohide")}); },
                                 [&](QWidget &box) {
                                     told << DesktopPerson::TextOf(box);
                                     DesktopPerson::Press(box, QStringLiteral("OK"));
                                     return true;
                                 });
        EXPECT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
        return told;
    }
    // File, Print of the Table style into a PDF; the pages' text. Any box the print shows is a
    // fault: it is recorded and answered.
    QString PrintTable(const QString &name)
    {
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        CPrintJobRunner::SetDialogRunner([pdf](CPrintDialogQV &dialog) {
            dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
            dialog.SetOutputFile(pdf);
            dialog.SelectStyle(262);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        DesktopPerson::WhenModal([&] { Window()->RunCommand(ShellCmd::Print); },
                                 [&](QWidget &box) {
                                     ADD_FAILURE()
                                         << "the print said: " << DesktopPerson::TextOf(box).toStdString();
                                     DesktopPerson::Press(box, QStringLiteral("OK"));
                                     return true;
                                 });
        if (!QFile::exists(pdf))
            return {};
        PdfPages::RenderFirstPage(pdf, QStringLiteral("desktop_") + name);
        return PdfPages::Text(pdf);
    }
};

TEST_F(PrintStylesDamageDesktopTest, DamagedTextsAreToldOnceAndNewOnesAreKeptAndPrinted)
{
    Start({QStringLiteral("-nohide")}); // the first start makes the sample calendar
    const QString path = m_app->Document().GetDataFile().GetPath();
    Stop();
    QByteArray damaged, stored; // the set, and its bytes as they lie in the file
    {
        CDataFile file;
        ASSERT_EQ(file.Open(path, false), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        CPrintStyleSet styles;
        ASSERT_EQ(styles.Load(file, false), S_OK);
        damaged = styles.ToBlob();
        damaged[24] = 7; // seven styles: not a set of print styles
        ASSERT_EQ(file.WriteFixedObject(kFixedPrintStyles, damaged), S_OK);
        std::uint32_t usable = 0;
        ASSERT_EQ(file.GetStorageFile().ReadObjectData(kFixedPrintStyles, -1, stored, usable), S_OK);
    }

    const QStringList told = StartAndAnswer();
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("print styles"))) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("nternal"))) << told[0].toStdString();

    // File, Page Setup, Table: a header typed and OK.
    int windows =
        DesktopPerson::WhenModal([&] { Window()->RunCommand(ShellCmd::PageSetupTable); },
                                 [&](QWidget &window) {
                                     auto *dialog = qobject_cast<CPrintStyleDlg *>(&window);
                                     if (!dialog) {
                                         ADD_FAILURE()
                                             << "OK said: " << DesktopPerson::TextOf(window).toStdString();
                                         DesktopPerson::Press(window, QStringLiteral("OK"));
                                         return true;
                                     }
                                     DesktopPerson::Click(dialog->TextEdit(0));
                                     DesktopPerson::Type(QStringLiteral("Quarterly plan"));
                                     DesktopPerson::Settle();
                                     EXPECT_EQ(dialog->TextEdit(0)->text(), QStringLiteral("Quarterly plan"));
                                     DesktopPerson::Press(window, QStringLiteral("OK"));
                                     return true;
                                 });
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(PrintTable(QStringLiteral("styles_given_again")).contains(QStringLiteral("Quarterly plan")));

    // The next start finds the texts whole: nothing to tell, the header still printed.
    Stop();
    EXPECT_EQ(StartAndAnswer(), QStringList());
    EXPECT_TRUE(
        PrintTable(QStringLiteral("styles_after_restart")).contains(QStringLiteral("Quarterly plan")));
    // The damaged bytes are kept apart in the file, where a backup takes them along.
    Stop();
    CDataFile file;
    ASSERT_EQ(file.Open(path, true), S_OK);
    QByteArray kept;
    std::uint32_t usable = 0;
    ASSERT_EQ(file.GetStorageFile().ReadObjectData(KeptObjectIdOf(kFixedPrintStyles), -1, kept, usable),
              S_OK);
    EXPECT_EQ(kept.left(stored.size()), stored);
}

} // namespace
