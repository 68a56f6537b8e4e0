// The print dialog's choices: the styles offered and the entry a style selects, what each style
// shows, the checks of OK and the flags it writes; and the dialog's widgets following them.
#include "output/print/PrintDialogModel.h"
#include "common/FakeMessagePort.h"
#include "common/QtPrinters.h"
#include "output/print/MiniMonth.h"
#include "output/print/PrintDialogQV.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(PrintDialogModelTest, StyleIndexes)
{
    const CPrintDialogModel all(true);
    const CPrintDialogModel lists(false);
    struct Case
    {
        int style, allIndex, listIndex;
    } cases[] = {{257, 0, 0}, {258, 1, 0}, {261, 4, 0}, {262, 5, 0}, {32, 6, 0}, {64, 7, 1}, {12345, 6, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(all.IndexOfStyle(c.style), c.allIndex) << c.style;
        EXPECT_EQ(lists.IndexOfStyle(c.style), c.listIndex) << c.style;
    }
    // Styles that cannot print yet are left out; a style not offered selects the first entry.
    const CPrintDialogModel built(true, [](int s) { return s == 262 || s == 32 || s == 64; });
    ASSERT_EQ(built.Styles().size(), 3u);
    EXPECT_EQ(built.IndexOfStyle(259), 0);
    EXPECT_EQ(built.StyleAt(built.IndexOfStyle(32)), 32);
    EXPECT_EQ(built.StyleAt(built.IndexOfStyle(64)), 64);
}

TEST(PrintDialogModelTest, WhatEachStyleShowsAndTheFlagsOfOk)
{
    const CPrintDialogModel all(true);
    const CPrintDialogModel lists(false);
    EXPECT_TRUE(all.DateRangeApplies(all.IndexOfStyle(262)));
    EXPECT_FALSE(all.DateRangeApplies(all.IndexOfStyle(64)));
    EXPECT_FALSE(lists.DateRangeApplies(lists.IndexOfStyle(262)));
    EXPECT_TRUE(lists.ItemPerPageShown(lists.IndexOfStyle(64)));
    EXPECT_FALSE(lists.ItemPerPageShown(lists.IndexOfStyle(262)));
    EXPECT_EQ(lists.GroupTitle(0), QStringLiteral("Print options"));
    EXPECT_EQ(all.GroupTitle(all.IndexOfStyle(32)), QStringLiteral("Print range"));

    const CDateTime may14(2024, 5, 14, 0, 0), may20(2024, 5, 20, 0, 0);
    struct Case
    {
        const CPrintDialogModel *model;
        int style;
        CDateTime start, end;
        bool allItems, itemPerPage;
        CPrintDialogModel::Field field;
        std::uint32_t flags;
    } cases[] = {
        {&all, 32, may14, may20, true, false, CPrintDialogModel::Field::None, 4},
        {&all, 32, may14, may14, true, false, CPrintDialogModel::Field::None, 4}, // one day is fine
        {&all, 32, may20, may14, true, false, CPrintDialogModel::Field::End, 0},
        {&all, 32, CDateTime::Invalid(), may14, true, false, CPrintDialogModel::Field::Start, 0},
        {&lists, 262, may14, may20, false, true, CPrintDialogModel::Field::None, 1}, // no page per item
        {&lists, 64, may14, may20, false, true, CPrintDialogModel::Field::None, 3},
        {&lists, 64, may14, may20, true, false, CPrintDialogModel::Field::None, 0},
        {&all, 64, may20, may14, false, false, CPrintDialogModel::Field::None, 1}, // no dates for Memo
    };
    for (const Case &c : cases) {
        PrintRequest request;
        request.flags = 0xFF;
        QString warning;
        const auto field = c.model->Accept(c.model->IndexOfStyle(c.style), c.start, c.end, c.allItems,
                                           c.itemPerPage, request, warning);
        EXPECT_EQ(field, c.field) << c.style;
        if (field == CPrintDialogModel::Field::None) {
            EXPECT_EQ(request.flags, c.flags) << c.style;
            EXPECT_EQ(request.style, c.style);
        } else {
            EXPECT_FALSE(warning.isEmpty());
        }
    }
}

TEST(PrintDialogModelTest, DialogFollowsTheStyleAndAlwaysOffersPdf)
{
    FakeMessagePort messages;
    PrintRequest request;
    request.style = 64;
    request.flags = PrintRequest::FlagSelectedOnly | PrintRequest::FlagItemPerPage;
    CPrintDialogQV dialog(false, request);
    EXPECT_EQ(dialog.SelectedStyle(), 64);
    EXPECT_TRUE(dialog.SelectedRadio()->isChecked());
    EXPECT_TRUE(dialog.ItemPerPageCheck()->isChecked());
    EXPECT_EQ(dialog.RangeGroup()->title(), QStringLiteral("Print options"));
    EXPECT_TRUE(dialog.ItemPerPageCheck()->isVisibleTo(&dialog));
    dialog.SelectStyle(262);
    EXPECT_FALSE(dialog.ItemPerPageCheck()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.AllRadio()->isVisibleTo(&dialog));

    dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
    EXPECT_TRUE(dialog.PrintsToPdf());
    dialog.SetOutputFile(QString());
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.shown.size(), 1); // a PDF needs a file name

    CPrintDialogQV calendar(true, PrintRequest{});
    calendar.SelectStyle(262);
    EXPECT_TRUE(calendar.StartEdit()->isVisibleTo(&calendar));
    EXPECT_FALSE(calendar.AllRadio()->isVisibleTo(&calendar));
    calendar.SelectPrinter(CPrintDialogQV::PdfPrinterName());
    calendar.SetOutputFile(QStringLiteral("/tmp/x.pdf"));
    calendar.SetRange(CDateTime(2024, 5, 20, 0, 0), CDateTime(2024, 5, 14, 0, 0));
    calendar.accept();
    EXPECT_NE(calendar.result(), QDialog::Accepted);
    EXPECT_EQ(messages.LastText(), QStringLiteral("The end date you entered occurs before the start date."));

    // Every label with a mnemonic has a control to go to, so none shows its "&".
    for (const QLabel *label : calendar.findChildren<QLabel *>())
        if (label->text().contains(QLatin1Char('&')))
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
}

// A long output path shows from its start in the File field, as offered and as set.
TEST(PrintDialogModelTest, ALongFilePathShowsItsStart)
{
    FakeMessagePort messages;
    CPrintDialogQV dialog(false, PrintRequest{});
    dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
    dialog.resize(420, 360);
    dialog.show();
    QApplication::processEvents();
    const QString path =
        QStringLiteral("/home/someone/Documents/Projects/Quarterly reports/2026/Calendar.pdf");
    dialog.SetOutputFile(path);
    QLineEdit *field = nullptr;
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        if (edit->text() == path)
            field = edit;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(field->toolTip(), path);
    EXPECT_EQ(dialog.OutputFile(), path);
}

TEST(MiniMonthTest, TheFirstStandsInTheCellOfItsWeekdayInAllFortyNineCases)
{
    for (int weekday = 1; weekday <= 7; ++weekday)          // the 1st: Sunday .. Saturday
        for (int firstDay = 0; firstDay <= 6; ++firstDay) { // weeks from Monday .. Sunday
            const int w = CMiniMonth::CellsBeforeFirst(weekday, firstDay);
            EXPECT_GE(w, 1) << weekday << " " << firstDay;
            EXPECT_LE(w, 7) << weekday << " " << firstDay;
            // The grid's first cell is a first day of the week: weekdays as 0 Monday .. 6 Sunday.
            const int firstAsMonday0 = (weekday + 5) % 7;
            EXPECT_EQ(((firstAsMonday0 - w) % 7 + 7) % 7, firstDay) << weekday << " " << firstDay;
            // A month of 31 days always fits the six rows.
            EXPECT_LE(CMiniMonth::CellOfDay(31, weekday, firstDay), 41);
        }
    EXPECT_EQ(CMiniMonth::CellsBeforeFirst(2, 0), 7); // a Monday 1st, weeks from Monday: second row
    EXPECT_EQ(CMiniMonth::CellsBeforeFirst(1, 6), 7); // a Sunday 1st, weeks from Sunday
}

// The number of copies is read as typed: what the field cannot take is refused, not cut.
TEST(PrintDialogModelTest, CopiesAreReadWholeOrRefused)
{
    const struct
    {
        const char *typed;
        int copies; // 0: refused
    } cases[] = {{"1", 1}, {" 12 ", 12}, {"999", 999}, {"1000", 0}, {"0", 0}, {"", 0}, {"2a", 0}, {"-3", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(CPrintDialogModel::ReadCopies(QString::fromLatin1(c.typed)), c.copies) << c.typed;
}
