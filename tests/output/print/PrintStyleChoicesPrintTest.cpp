// The calendar styles' choices made in the print style options dialog reach the printed pages:
// the options are chosen in the dialog over a real data file and the style is printed to PDF.
#include "common/FakeMessagePort.h"
#include "RangePrinting.h"
#include "common/PdfPages.h"
#include "common/QtPrinters.h"
#include "common/TempProfile.h"
#include "containers/base/DocumentItemPort.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintRequest.h"
#include "output/print/PrintRun.h"
#include "output/print/PrintStyleDlg.h"
#include "toolkit/controls/ControlInput.h"
#include "toolkit/controls/TimeComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StyleChoicesPrintTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Home", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(path, "", nullptr, false), S_OK);
    }
    void TearDown() override { m_doc.CloseCalendarFile(); }

    void Store(const QString &subject, const CDateTime &start,
               const CDateSpan &length = CDateSpan(0, 1, 0, 0))
    {
        CEventItem e;
        e.SetSubject(subject);
        e.SetStart(start);
        e.SetDuration(length);
        ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
    }

    // Prints the style over [first, first + days) and returns the PDF's text, pages parted by
    // form feeds; renders the first page under `render`.
    QString Print(int style, const CDateTime &first, int days, const QString &render)
    {
        const QString pdf = m_dir.filePath(render + QStringLiteral(".pdf"));
        if (!range_printing::PrintToPdf(m_doc, style, first, CDateTime(first.Value() + days - 1), pdf))
            return {};
        PdfPages::RenderFirstPage(pdf, render);
        return PdfPages::Text(pdf, false);
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    CCalendarDocument m_doc;
};

TEST_F(StyleChoicesPrintTest, MultiDayPrintsTheDaysAndHoursChosen)
{
    Store(QStringLiteral("Standup"), CDateTime(2026, 6, 10, 10, 0));
    Store(QStringLiteral("Evening call"), CDateTime(2026, 6, 11, 19, 0));
    Store(QStringLiteral("Conference"), CDateTime(2026, 6, 10), CDateSpan(2.0));
    {
        CPrintStyleDlg dialog(258, &m_doc.GetDataFile(), false);
        QComboBox *days = dialog.Combo("DIW");
        ASSERT_NE(days, nullptr);
        days->setCurrentIndex(days->findText(QStringLiteral("3 days")));
        dialog.Combo("TimeScale")->setCurrentIndex(5); // 60 minutes
        controlinput::Retype(dialog.TimeCombo(0)->lineEdit(), QStringLiteral("9:00"));
        controlinput::Retype(dialog.TimeCombo(1)->lineEdit(), QStringLiteral("12:00"));
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Nine days at three a page are three pages (five a page would make two).
    const QString text = Print(258, CDateTime(2026, 6, 10), 9, QStringLiteral("print_multiday_3_days"));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3) << text.toStdString();
    const QString firstPage = text.section(QLatin1Char('\f'), 0, 0);
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Standup")));
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Conference")));
    // 19:00 lies after the printed hours: listed under the grid with its times.
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Evening call")));
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(StyleChoicesPrintTest, MonthPrintsWeekdaysOnTwoPagesWhenChosen)
{
    // Monday to Friday are the work days.
    const int workDays = GetWorkWeekMask();
    SetWorkWeekMask(0x3E);
    Store(QStringLiteral("Planning"), CDateTime(2026, 6, 10, 10, 0));
    {
        CPrintStyleDlg dialog(260, &m_doc.GetDataFile(), false);
        ASSERT_NE(dialog.Combo("SW"), nullptr);
        dialog.Combo("SW")->setCurrentIndex(0); // Full month
        dialog.Combo("VWD")->setCurrentIndex(dialog.Combo("VWD")->findText(QStringLiteral("Weekdays only")));
        dialog.Check("P2")->setChecked(true);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    const QString text =
        Print(260, CDateTime(2026, 6, 1), 30, QStringLiteral("print_month_weekdays_two_pages"));
    // One month on a spread of two pages, without the weekend's names.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Planning")));
    const QLocale locale;
    for (int day : {6, 7}) {
        EXPECT_FALSE(text.contains(locale.dayName(day))) << day;
        EXPECT_FALSE(text.contains(locale.dayName(day, QLocale::ShortFormat))) << day;
    }
    // Three of the five days on the first page, two on the second.
    const QString second = text.section(QLatin1Char('\f'), 1, 1);
    EXPECT_TRUE(text.section(QLatin1Char('\f'), 0, 0).contains(locale.dayName(3)));
    EXPECT_FALSE(text.section(QLatin1Char('\f'), 0, 0).contains(locale.dayName(4)));
    EXPECT_TRUE(second.contains(locale.dayName(4)) && second.contains(locale.dayName(5)))
        << second.toStdString();
    EXPECT_TRUE(m_messages.shown.isEmpty());
    SetWorkWeekMask(workDays);
}

} // namespace

namespace {
// The Week page prints an item's notes only in multi-line mode with "Print notes" on.
TEST_F(StyleChoicesPrintTest, WeekPrintsNotesInMultiLineModeOnly)
{
    CEventItem e;
    e.SetSubject(QStringLiteral("Review"));
    e.SetNotes(QStringLiteral("Bring the figures"));
    e.SetStart(CDateTime(2026, 6, 10, 10, 0));
    e.SetDuration(CDateSpan(0, 1, 0, 0));
    ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
    for (bool multiLine : {true, false}) {
        {
            CPrintStyleDlg dialog(259, &m_doc.GetDataFile(), false);
            ASSERT_NE(dialog.Combo("OS"), nullptr);
            dialog.Combo("OS")->setCurrentIndex(multiLine ? 1 : 0);
            ASSERT_EQ(dialog.Check("SN")->isEnabled(), multiLine);
            if (multiLine)
                dialog.Check("SN")->setChecked(true);
            dialog.accept();
            ASSERT_EQ(dialog.result(), QDialog::Accepted);
        }
        const QString text = Print(259, CDateTime(2026, 6, 10), 1,
                                   multiLine ? QStringLiteral("print_week_multi_line")
                                             : QStringLiteral("print_week_single_line"))
                                 .simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Review"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Bring the figures")), multiLine) << text.toStdString();
    }
    EXPECT_TRUE(m_messages.shown.isEmpty());
}
} // namespace
