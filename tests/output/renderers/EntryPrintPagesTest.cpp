// Paging the Details and Memo styles: the count always ends, and a list longer than 65,535
// entries is paged to its end without wrapping round.
#include "output/renderers/EntryPrintPages.h"
#include "core/items/DisplayItem.h"
#include "output/renderers/DetailsPrintCtrl.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// Adds `count` one-hour events at 09:00 on 14 May 2024 that differ only by subject (E0, E1, …);
// each gets `notes` only when it is non-empty, and the view takes each by move.
void AddEntries(CDetailsPrintCtrl &view, int count, const QString &notes = {})
{
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QStringLiteral("Meeting"),
                                                CDateTime(2024, 5, 14, 9, 0), CDateSpan(1.0 / 24));
        e->SetSubject(QStringLiteral("E%1").arg(i));
        if (!notes.isEmpty())
            e->SetNotes(notes);
        view.AddEntry(std::move(e));
    }
}

// Members are initialised in declaration order, so `image` exists before `units` is derived from
// it.
struct Page
{
    QImage image{600, 800, QImage::Format_RGB32};
    CPrintUnits units = CPrintUnits::ForPage(image);
};
} // namespace

TEST(EntryPrintPagesTest, EmptyListCountsNoPage)
{
    // Both style ids go through the same checks.
    for (int style : {32, 64}) {
        CDetailsPrintCtrl view;
        CPrintSession session;
        session.styleId = style;
        CEntryPrintPages pages(view, session);
        Page page;
        QPainter painter(&page.image);
        EXPECT_EQ(pages.CountPages(painter, page.units, CPrintUnits::PageRect(page.image)), 0) << style;
        // With no pages counted, printing page 1 only has to return without drawing.
        pages.PrintPage(painter, page.units, CPrintUnits::PageRect(page.image), 1); // no such page: nothing
    }
}

TEST(EntryPrintPagesTest, EveryPageMovesOnEvenOnATinyBody)
{
    for (int style : {32, 64}) {
        CDetailsPrintCtrl view;
        AddEntries(view, 5, QString(3000, QLatin1Char('n')));
        CPrintSession session;
        session.styleId = style;
        CEntryPrintPages pages(view, session);
        Page page;
        QPainter painter(&page.image);
        // A zero clip rect keeps ink off the image, so only the layout and the count are under
        // test.
        painter.setClipRect(QRect(0, 0, 0, 0));
        // Top 40, bottom 0: a body too short for even one line of the 3000-character notes.
        const PrintRect tiny{0, 40, 600, 0}; // 4 mm: not even one line of notes fits
        const int count = pages.CountPages(painter, page.units, tiny);
        // At least one page per entry, and a count below 100000 shows the loop ended instead of
        // adding pages that never progress.
        EXPECT_GE(count, 5) << style;
        EXPECT_LT(count, 100000) << style;
        const auto &starts = pages.PageStarts();
        // Each page must start strictly later than the one before, either at a later entry or
        // further into the same entry; an equal start would mean a page that laid nothing out.
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_TRUE(starts[i].index > starts[i - 1].index ||
                        (starts[i].index == starts[i - 1].index && starts[i].offset > starts[i - 1].offset))
                << style << " page " << i;
    }
}

TEST(EntryPrintPagesTest, MoreThan65535EntriesArePagedToTheEnd)
{
    CDetailsPrintCtrl view;
    const int count = 70000;
    AddEntries(view, count);
    CPrintSession session;
    session.styleId = 32;
    CEntryPrintPages pages(view, session);
    Page page;
    QPainter painter(&page.image);
    painter.setClipRect(QRect(0, 0, 0, 0));
    // A body 10 m high keeps the page count small while every entry is still laid out.
    const PrintRect tall{0, 100000, 1500, 0};
    // A 1500-unit-wide body 100000 units high holds many one-line entries per page, yet 70000
    // entries still need more than one page.
    const int n = pages.CountPages(painter, page.units, tall);
    ASSERT_GT(n, 1);
    const auto &starts = pages.PageStarts();
    // One start per page counted.
    ASSERT_EQ(starts.size(), std::size_t(n));
    bool pastTheWrap = false;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i].index, starts[i - 1].index) << i;
        // A start past index 0xFFFF, together with the strictly rising check, shows indices went
        // beyond 16 bits without dropping back to small numbers.
        pastTheWrap = pastTheWrap || starts[i].index > 0xFFFF;
    }
    EXPECT_TRUE(pastTheWrap);
}
