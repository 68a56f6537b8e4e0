// The mini calendars in the headers of printed Day, Multi-day, Week and Month pages take the
// mini-calendar font of the printing settings: each style is printed to PDF over a real data
// file and the calendars' day numbers are read back with their boxes.
#include "common/FakeMessagePort.h"
#include "RangePrinting.h"
#include "common/PdfPages.h"
#include "common/QtPrinters.h"
#include "common/TempProfile.h"
#include "containers/base/DocumentItemPort.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/lists/LogFont.h"
#include "core/system/Profile.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintRequest.h"
#include "output/print/PrintRun.h"

#include <QLocale>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct PdfWord
{
    QString text;
    QRectF box; // points, y downward
};

// The words of the first page and the page's size.
std::vector<PdfWord> FirstPageWords(const QString &pdf, QSizeF &page)
{
    const QString html = PdfPages::RunTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" "
                                                   "xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        if (const auto m = pageRe.match(line); m.hasMatch()) {
            page = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else if (const auto w = wordRe.match(line); w.hasMatch()) {
            const double x0 = w.captured(1).toDouble(), y0 = w.captured(2).toDouble();
            words.push_back({w.captured(5), QRectF(QPointF(x0, y0), QPointF(w.captured(3).toDouble(),
                                                                            w.captured(4).toDouble()))});
        }
    }
    return words;
}

// The July 2026 mini calendar of a June page, found by its title: with weeks from Monday its
// 30th and 31st stand side by side in the last row and the 24th above the 31st.
struct JulyMiniMonth
{
    double cellWidth = 0;   // from the 30th to the 31st
    double rowHeight = 0;   // from the 24th to the 31st
    double digitHeight = 0; // of the 31st
    QRectF title;
    QRectF days; // the boxes of the 1st to the 31st together
};

std::optional<JulyMiniMonth> FindJulyMiniMonth(const std::vector<PdfWord> &words)
{
    const PdfWord *title = nullptr;
    for (const PdfWord &w : words)
        if (w.text == QStringLiteral("July") && (!title || w.box.top() < title->box.top()))
            title = &w;
    if (!title)
        return std::nullopt;
    // Each number nearest the title below it; the June calendar's numbers lie a calendar away.
    const auto nearest = [&](int day) -> const PdfWord * {
        const PdfWord *best = nullptr;
        double bestDistance = 0;
        for (const PdfWord &w : words) {
            if (w.text != QString::number(day) || w.box.top() < title->box.bottom())
                continue;
            const QPointF d = w.box.center() - title->box.center();
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (!best || distance < bestDistance) {
                best = &w;
                bestDistance = distance;
            }
        }
        return best;
    };
    JulyMiniMonth mini;
    mini.title = title->box;
    for (int day = 1; day <= 31; ++day) {
        const PdfWord *w = nearest(day);
        if (!w)
            return std::nullopt;
        mini.days = mini.days.isNull() ? w->box : mini.days.united(w->box);
    }
    const PdfWord *d24 = nearest(24), *d30 = nearest(30), *d31 = nearest(31);
    mini.cellWidth = d31->box.right() - d30->box.right();
    mini.rowHeight = d31->box.bottom() - d24->box.bottom();
    mini.digitHeight = d31->box.height();
    return mini;
}

class MiniCalendarFontPrintTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        m_firstDay = GetFirstDayOfWeek();
        SetFirstDayOfWeek(0); // Monday
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Home", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(path, "", nullptr, false), S_OK);
        CEventItem e;
        e.SetSubject(QStringLiteral("Planning"));
        e.SetStart(CDateTime(2026, 6, 10, 10, 0));
        e.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
    }
    void TearDown() override
    {
        if (m_dir.isValid())
            m_doc.CloseCalendarFile();
        QLocale::setDefault(QLocale::system());
        SetFirstDayOfWeek(m_firstDay);
    }

    // The mini-calendar font of all styles, at a size in points.
    static void StoreMiniFont(int points)
    {
        LogFont font = LoadFontSettingPoints(QStringLiteral("Printing"), QStringLiteral("FontC"), 8);
        font.height = -points;
        ASSERT_TRUE(SaveFontSetting(font, QStringLiteral("Printing"), QStringLiteral("FontC"), 72));
    }

    // Prints the style's page of 10 June 2026 on A4 and returns the PDF's path; the first page
    // is rendered under `render`.
    QString Print(int style, const QString &render)
    {
        const QString pdf = m_dir.filePath(render + QStringLiteral(".pdf"));
        if (!range_printing::PrintToPdf(m_doc, style, CDateTime(2026, 6, 10), CDateTime(2026, 6, 10), pdf,
                                        range_printing::Paper::A4))
            return {};
        PdfPages::RenderFirstPage(pdf, render);
        return pdf;
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    CCalendarDocument m_doc;
    int m_firstDay = 0;
};

constexpr int kMiniCalendarStyles[] = {257, 258, 259, 260};

TEST_F(MiniCalendarFontPrintTest, AStoredFontSizesTheMiniCalendarsOfEveryStyle)
{
    for (int style : kMiniCalendarStyles) {
        SCOPED_TRACE(style);
        QSizeF page;
        m_profile.Profile().DeleteValue(QStringLiteral("Printing"), QStringLiteral("FontC"));
        const auto standard = FindJulyMiniMonth(
            FirstPageWords(Print(style, QStringLiteral("mini_font_none_%1").arg(style)), page));
        StoreMiniFont(14);
        const auto large = FindJulyMiniMonth(
            FirstPageWords(Print(style, QStringLiteral("mini_font_14_%1").arg(style)), page));
        StoreMiniFont(6);
        const auto small = FindJulyMiniMonth(
            FirstPageWords(Print(style, QStringLiteral("mini_font_6_%1").arg(style)), page));
        ASSERT_TRUE(standard && large && small);
        // Without a stored font the numbers print at the mini-calendar font's 8 points.
        EXPECT_NEAR(standard->digitHeight / large->digitHeight, 8.0 / 14, 0.06)
            << standard->digitHeight << " pt against " << large->digitHeight << " pt";
        // The cells grow and shrink with the font, both ways.
        EXPECT_GT(large->cellWidth, standard->cellWidth * 1.3);
        EXPECT_GT(large->rowHeight, standard->rowHeight * 1.5);
        EXPECT_LT(small->cellWidth, standard->cellWidth);
        EXPECT_LT(small->rowHeight, standard->rowHeight);
        // Day numbers never crowd each other out of their cells.
        for (const auto &mini : {standard, large, small}) {
            EXPECT_GT(mini->rowHeight, mini->digitHeight * 0.9);
            EXPECT_LT(mini->title.bottom(), mini->days.top());
        }
    }
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(MiniCalendarFontPrintTest, AVeryLargeFontStillLeavesTheHeaderAndTheBodyTheirPlaces)
{
    for (int style : kMiniCalendarStyles) {
        SCOPED_TRACE(style);
        QSizeF standardPage;
        m_profile.Profile().DeleteValue(QStringLiteral("Printing"), QStringLiteral("FontC"));
        const auto standard = FindJulyMiniMonth(
            FirstPageWords(Print(style, QStringLiteral("mini_font_none_%1").arg(style)), standardPage));
        ASSERT_TRUE(standard);
        StoreMiniFont(72);
        const QString pdf = Print(style, QStringLiteral("mini_font_72_%1").arg(style));
        QSizeF page;
        const std::vector<PdfWord> words = FirstPageWords(pdf, page);
        const auto mini = FindJulyMiniMonth(words);
        ASSERT_TRUE(mini);
        // Smaller than asked for, yet larger than without the setting: the calendars keep to a
        // third of the width each and leave the rest of the header to the title or the date.
        EXPECT_LT(mini->days.width(), page.width() / 3);
        EXPECT_GT(mini->digitHeight, standard->digitHeight * 1.2);
        int read = 0;
        EXPECT_EQ(PdfPages::WordsOutsideTheirPage(pdf, read), 0) << read << " words";
        // The header's words stand clear of each other, and the body's item below the header.
        const PdfWord *item = nullptr;
        for (const PdfWord &w : words)
            if (w.text.startsWith(QStringLiteral("Pla")))
                item = &w;
        ASSERT_NE(item, nullptr);
        EXPECT_GT(item->box.top(), mini->days.bottom());
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i].box.top() > mini->days.bottom())
                continue;
            for (std::size_t j = i + 1; j < words.size(); ++j) {
                if (words[j].box.top() > mini->days.bottom())
                    continue;
                const QRectF both = words[i].box.intersected(words[j].box);
                EXPECT_TRUE(both.isEmpty() || both.width() * both.height() < 1.0)
                    << words[i].text.toStdString() << " and " << words[j].text.toStdString();
            }
        }
    }
}

} // namespace
