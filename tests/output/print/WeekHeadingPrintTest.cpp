// The heading of printed Week pages: the week's first and last day joined by a dash, on one line
// where it fits at a readable size, else over two lines that keep the dash; in day-month and
// month-day locales, with and without the mini calendars, upright and sideways. Each week is
// printed to PDF over a real data file and its heading's words read back with their boxes.
#include "common/FakeMessagePort.h"
#include "RangePrinting.h"
#include "common/PdfPages.h"
#include "common/TempProfile.h"
#include "containers/base/DocumentItemPort.h"
#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/system/Profile.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintRequest.h"
#include "output/print/PrintRun.h"

#include <QLocale>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class WeekHeadingPrintTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        m_firstDay = GetFirstDayOfWeek();
        SetFirstDayOfWeek(0); // Monday
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Home", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(path, "", nullptr, false), S_OK);
    }
    void TearDown() override
    {
        if (m_dir.isValid())
            m_doc.CloseCalendarFile();
        QLocale::setDefault(QLocale::system());
        BuildLocaleFormats();
        SetFirstDayOfWeek(m_firstDay);
    }
    static void UseLocale(const QLocale &locale)
    {
        QLocale::setDefault(locale);
        BuildLocaleFormats();
    }

    // Prints the Week page of `day` and returns the words of its first page.
    std::vector<PdfPages::Word> PrintWeek(const CDateTime &day, const QString &render)
    {
        const QString pdf = m_dir.filePath(render + QStringLiteral(".pdf"));
        if (!range_printing::PrintToPdf(m_doc, 259, day, day, pdf, range_printing::Paper::PageSetup))
            return {};
        PdfPages::RenderFirstPage(pdf, render);
        std::vector<PdfPages::Word> words;
        for (const PdfPages::Word &w : PdfPages::Words(pdf))
            if (w.page == 1)
                words.push_back(w);
        return words;
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    CCalendarDocument m_doc;
    int m_firstDay = 0;
};

TEST_F(WeekHeadingPrintTest, TheRangeKeepsItsDashAndStaysOnOneLineWhereItCan)
{
    const struct Case
    {
        const char *name;
        QLocale::Country country;
        CDateTime day;
        int firstDay; // of the week: 0 Monday, 6 Sunday
        bool miniCalendars;
        int orientation;          // "Orient": 1 upright, 2 sideways
        bool oneLine;             // the heading fits on one line at a readable size
        const char *first, *last; // the heading's first and last word
    } cases[] = {
        {"gb_december", QLocale::UnitedKingdom, CDateTime(2021, 12, 15), 0, true, 1, true, "13", "December"},
        // The month-day form carries the year: two lines between the calendars, the year kept.
        {"us_december", QLocale::UnitedStates, CDateTime(2021, 12, 15), 0, true, 1, false, "December",
         "2021"},
        {"us_december_sideways", QLocale::UnitedStates, CDateTime(2021, 12, 15), 0, true, 2, true, "December",
         "2021"},
        // Weeks from Sunday, as the program's first day of the week gives them.
        {"gb_december_sunday_weeks", QLocale::UnitedKingdom, CDateTime(2021, 12, 15), 6, true, 1, true, "12",
         "December"},
        {"gb_december_plain", QLocale::UnitedKingdom, CDateTime(2021, 12, 15), 0, false, 2, true, "13",
         "December"},
        // Across the turn of the year both days are written whole: too long for one line
        // between the calendars.
        {"gb_new_year", QLocale::UnitedKingdom, CDateTime(2021, 12, 29), 0, true, 1, false, "Monday,",
         "2022"},
        {"us_new_year", QLocale::UnitedStates, CDateTime(2021, 12, 29), 0, true, 2, true, "Monday,", "2022"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UseLocale(QLocale(QLocale::English, c.country));
        SetFirstDayOfWeek(c.firstDay);
        WriteProfileInt(GetPrintingSection(259), QStringLiteral("PC"), c.miniCalendars ? 1 : 0);
        WriteProfileInt(GetPrintingSection(259), QStringLiteral("Orient"), c.orientation);
        const std::vector<PdfPages::Word> words = PrintWeek(c.day, QStringLiteral("week_heading_") + c.name);
        // The heading is the page's largest type.
        double tallest = 0;
        for (const PdfPages::Word &w : words)
            tallest = std::max(tallest, w.box.height());
        std::vector<PdfPages::Word> heading;
        for (const PdfPages::Word &w : words)
            if (w.box.height() > tallest * 0.8)
                heading.push_back(w);
        std::sort(heading.begin(), heading.end(), [](const auto &a, const auto &b) {
            return std::abs(a.box.top() - b.box.top()) > 1 ? a.box.top() < b.box.top()
                                                           : a.box.left() < b.box.left();
        });
        ASSERT_GE(heading.size(), 3u);
        QStringList text;
        for (const PdfPages::Word &w : heading)
            text << w.text;
        const std::string read = text.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(heading.front().text, QString::fromLatin1(c.first)) << read;
        EXPECT_EQ(heading.back().text, QString::fromLatin1(c.last)) << read;
        const auto dash = std::find_if(heading.begin(), heading.end(),
                                       [](const PdfPages::Word &w) { return w.text == QStringLiteral("-"); });
        ASSERT_NE(dash, heading.end()) << "the heading lost its dash: " << read;
        const bool oneLine = std::abs(heading.front().box.top() - heading.back().box.top()) < 1;
        EXPECT_EQ(oneLine, c.oneLine) << read;
        // Over two lines the dash ends the first, after the first day.
        EXPECT_LT(std::abs(dash->box.top() - heading.front().box.top()), 1) << read;
        if (!oneLine)
            EXPECT_GT(dash->box.left(), (dash - 1)->box.left()) << read;
        EXPECT_TRUE(
            PdfPages::OverlappingWords(m_dir.filePath(QStringLiteral("week_heading_%1.pdf").arg(c.name)))
                .isEmpty());
    }
}

} // namespace
