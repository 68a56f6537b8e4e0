// The print style options: stored values read with their defaults and clamps, the rules
// between choices, OK checking everything before writing anything, and texts never saved over
// a print-style set that could not be read. The dialog over them, offscreen.
#include "output/print/PrintStyleOptions.h"
#include "common/FakeFixedObjectStore.h"
#include "common/FakeMessagePort.h"
#include "common/PdfPages.h"
#include "common/QtPrinters.h"
#include "common/TempProfile.h"
#include "core/system/Profile.h"
#include "output/print/PrintStyleDlg.h"
#include "toolkit/controls/ControlInput.h"
#include "toolkit/controls/TimeComboBox.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Writes one integer into the printing section of the given style.
void Put(int style, const char *name, int value)
{
    WriteProfileInt(GetPrintingSection(style), QString::fromLatin1(name), value);
}

// −99 is returned when nothing is stored, so a test can tell a value never written apart from a
// stored 0.
int Get(int style, const char *name)
{
    return GetProfileInt(GetPrintingSection(style), QString::fromLatin1(name), -99);
}

} // namespace

// Each case is stored and then loaded. Per the expectations, a bad start or a bad end makes both
// hours fall back to 8 and 17, not just the bad one, while an equal start and end is kept.
TEST(PrintStyleOptionsTest, StoredTimesOutOfRangeFallBackToTheWorkingDay)
{
    TempProfile profile;
    struct Case
    {
        int ts, te;
        int fromHour, toHour;
    } cases[] = {
        {0x90000, 0x90000, 9, 9},   // equal is fine
        {0xA0000, 0x90000, 8, 17},  // start after end
        {0x9003C, 0x110000, 8, 17}, // minute 60
        {0x90000, 0x180000, 8, 17}, // hour 24
        {0x70000, 0x140000, 7, 20},
    };
    for (const Case &c : cases) {
        Put(257, "TS", c.ts);
        Put(257, "TE", c.te);
        // A fresh options object for each case, so nothing loaded in an earlier case carries over.
        CPrintStyleOptions options(257);
        options.Load(nullptr, false);
        EXPECT_EQ(options.printFrom.hour, c.fromHour) << std::hex << c.ts;
        EXPECT_EQ(options.printTo.hour, c.toHour) << std::hex << c.te;
    }
}

TEST(PrintStyleOptionsTest, MultiDayWorkWeekAndMonthChoicesAreStored)
{
    TempProfile profile;
    CPrintStyleOptions multi(258);
    multi.Load(nullptr, false);
    // The days index is the day count minus 2: 5 days gives 3, 3 days gives 1, 7 gives 5, and 14
    // gives 12.
    EXPECT_EQ(multi.daysIndex, 3); // 5 days by default
    // Until chosen here, the days are those the Multi-day view shows: its work week, its days.
    WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("WW"), 1);
    multi.Load(nullptr, false);
    // With nothing stored for style 258, the Multi-day view's WW setting chooses the work week.
    EXPECT_EQ(multi.daysIndex, CPrintStyleOptions::kWorkWeekIndex);
    WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("WW"), 0);
    WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("MDN"), 3);
    multi.Load(nullptr, false);
    EXPECT_EQ(multi.daysIndex, 1);
    CPrintStyleOptions::Field field;
    QString warning;
    multi.daysIndex = CPrintStyleOptions::kWorkWeekIndex;
    // Choosing the work week stores both WW 1 and a DIW of 5.
    ASSERT_TRUE(multi.Save(nullptr, field, warning));
    EXPECT_EQ(Get(258, "WW"), 1);
    EXPECT_EQ(Get(258, "DIW"), 5);
    multi.daysIndex = 5; // "7 days"
    ASSERT_TRUE(multi.Save(nullptr, field, warning));
    EXPECT_EQ(Get(258, "WW"), 0);
    EXPECT_EQ(Get(258, "DIW"), 7);
    // The style's own stored values now outweigh the view's WW of 1. The 40 stored days are
    // clamped to 14.
    Put(258, "DIW", 40);
    Put(258, "WW", 0);
    WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("WW"), 1); // a choice made here stands
    multi.Load(nullptr, false);
    EXPECT_EQ(multi.daysIndex, 12); // clamped to 14 days

    Put(260, "SW", 3);
    CPrintStyleOptions month(260);
    month.Load(nullptr, false);
    EXPECT_EQ(month.monthIndex, 3);
    // Saving Full month writes MO only, so the weeks-per-page choice in SW survives for when it is
    // chosen again.
    month.monthIndex = 0; // "Full month"
    ASSERT_TRUE(month.Save(nullptr, field, warning));
    EXPECT_EQ(Get(260, "MO"), 0);
    EXPECT_EQ(Get(260, "SW"), 3); // left as it was
}

TEST(PrintStyleOptionsTest, DependentChoicesAreClearedWithTheirSwitch)
{
    TempProfile profile;
    CPrintStyleOptions week(259);
    week.Load(nullptr, false);
    week.notes = true;
    week.modeIndex = 0; // single-line
    // In single-line mode, ApplyRules both disables notes and clears the notes value.
    week.ApplyRules();
    EXPECT_FALSE(week.NotesEnabled());
    EXPECT_FALSE(week.notes);
    week.modeIndex = 1;
    week.ApplyRules();
    EXPECT_TRUE(week.NotesEnabled());

    CPrintStyleOptions day(257);
    day.Load(nullptr, false);
    EXPECT_EQ(day.modeIndex, 1); // Day prints multi-line only
    EXPECT_TRUE(day.taskPad);
    day.printEndTime = true;
    day.printStartTime = false;
    day.printInColour = false;
    // End time without start time is cleared, and so is the background when not printing in
    // colour. Save then writes both as 0.
    day.ApplyRules();
    EXPECT_FALSE(day.printEndTime);
    EXPECT_FALSE(day.background);
    CPrintStyleOptions::Field field;
    QString warning;
    ASSERT_TRUE(day.Save(nullptr, field, warning));
    EXPECT_EQ(Get(257, "B"), 0);
    EXPECT_EQ(Get(257, "PE"), 0);
}

TEST(PrintStyleOptionsTest, RefusedOkWritesNothing)
{
    TempProfile profile;
    CPrintStyleOptions day(257);
    day.Load(nullptr, false);
    day.printInColour = false;
    day.printFrom = {10, 0};
    day.printTo = {9, 0};
    CPrintStyleOptions::Field field;
    QString warning;
    // Validation runs before any write, so the colour change is refused along with the bad times,
    // and C stays unwritten (−99).
    EXPECT_FALSE(day.Save(nullptr, field, warning));
    EXPECT_EQ(field, CPrintStyleOptions::Field::PrintTo);
    EXPECT_EQ(warning, QStringLiteral("The end time you entered occurs before the start time."));
    EXPECT_EQ(Get(257, "C"), -99);
    EXPECT_EQ(Get(257, "TS"), -99);
    // 24:00 is refused as an invalid time, not as an end before the start.
    day.printTo = {24, 0};
    EXPECT_FALSE(day.Save(nullptr, field, warning));
    EXPECT_EQ(field, CPrintStyleOptions::Field::PrintTo);
    EXPECT_EQ(warning, QStringLiteral("Please specify a valid time."));
    day.printFrom = {9, 0};
    day.printTo = {9, 0};
    // A start equal to the end is accepted, and TS is written.
    EXPECT_TRUE(day.Save(nullptr, field, warning));
    EXPECT_EQ(Get(257, "TS"), 0x90000);
}

TEST(PrintStyleOptionsTest, TextsAreSavedOnlyIntoASetThatLoaded)
{
    TempProfile profile;
    // A set that loads: the style's texts change, the others stay.
    FakeFixedObjectStore file;
    {
        // The first set, holding style 259's header, is written before any options object loads,
        // so the later save must keep it.
        CPrintStyleSet set;
        set.Load(file, false);
        CPrintStyle week;
        week.headerLeft = QStringLiteral("Week header");
        set.SetStyle(259, week);
        set.Save(file);
    }
    CPrintStyleOptions table(262);
    table.Load(&file, false);
    EXPECT_TRUE(table.TextsLoaded());
    table.texts.footerRight = QStringLiteral("Page [Page #]");
    CPrintStyleOptions::Field field;
    QString warning;
    ASSERT_TRUE(table.Save(&file, field, warning));
    CPrintStyleSet back;
    back.Load(file, true);
    EXPECT_EQ(back.GetStyle(262)->footerRight, QStringLiteral("Page [Page #]"));
    EXPECT_EQ(back.GetStyle(259)->headerLeft, QStringLiteral("Week header"));

    // A damaged set: nothing is written over it, and OK says so.
    QByteArray damaged = file.objects[kFixedPrintStyles];
    // Overwriting one byte of the stored set is enough to make it fail to load, as TextsLoaded
    // shows.
    damaged[24] = 9;
    file.objects[kFixedPrintStyles] = damaged;
    const int writes = file.writes;
    CPrintStyleOptions memo(64);
    memo.Load(&file, false);
    EXPECT_FALSE(memo.TextsLoaded());
    memo.texts.headerLeft = QStringLiteral("typed over the damage");
    EXPECT_FALSE(memo.Save(&file, field, warning));
    // No field is named, since no control holds the fault; the warning alone reports it.
    EXPECT_EQ(field, CPrintStyleOptions::Field::None);
    EXPECT_FALSE(warning.isEmpty());
    // Both the write count and the stored bytes are compared, to show the damaged set was neither
    // rewritten nor changed.
    EXPECT_EQ(file.writes, writes);
    EXPECT_EQ(file.objects[kFixedPrintStyles], damaged);

    // A write that fails is reported, not taken as saved.
    FakeFixedObjectStore failing;
    CPrintStyleOptions details(32);
    details.Load(&failing, false);
    // Loading happens before the failure is set, so only the save meets QV_E_FILE_FULL.
    failing.writeResult = QV_E_FILE_FULL;
    details.texts.headerLeft = QStringLiteral("x");
    EXPECT_FALSE(details.Save(&failing, field, warning));
    EXPECT_TRUE(warning.startsWith(QStringLiteral("The header and footer texts could not be saved.")));
}

TEST(PrintStyleDlgTest, ControlsOfEachStyleAndTheirRules)
{
    TempProfile profile;
    FakeMessagePort messages;
    FakeFixedObjectStore file;
    {
        CPrintStyleDlg details(32, &file, false);
        EXPECT_EQ(details.windowTitle(), QStringLiteral("Printing Options: Details"));
        for (const char *v : {"PT", "PE", "IT", "CG", "SN"})
            EXPECT_NE(details.Check(v), nullptr) << v;
        EXPECT_EQ(details.Check("C"), nullptr);
        EXPECT_TRUE(details.FontButton(1)->isEnabled());
        details.Check("PE")->setChecked(true);
        // Unchecking PT disables PE and clears it as well.
        details.Check("PT")->setChecked(false);
        EXPECT_FALSE(details.Check("PE")->isEnabled());
        EXPECT_FALSE(details.Check("PE")->isChecked());
    }
    {
        CPrintStyleDlg table(262, &file, false);
        EXPECT_FALSE(table.FontButton(1)->isEnabled());
        ASSERT_NE(table.Check("B"), nullptr);
        // Unchecking C disables and clears B, and the accept below stores B as 0.
        table.Check("C")->setChecked(false);
        EXPECT_FALSE(table.Check("B")->isEnabled());
        EXPECT_FALSE(table.Check("B")->isChecked());
        // A field inserted into the focused text reaches the data file on OK.
        table.TextEdit(5)->setText(QStringLiteral("Page "));
        // Focus is set both before and after the dialog is shown, with events processed in
        // between, so the edit holds real focus when the field is inserted.
        table.TextEdit(5)->setFocus();
        QApplication::processEvents();
        table.show();
        table.TextEdit(5)->setFocus();
        QApplication::processEvents();
        // Moves the caret to the end without selecting, so the field lands after "Page ".
        table.TextEdit(5)->end(false);
        table.InsertField(QStringLiteral("[Page #]"));
        table.accept();
        EXPECT_EQ(table.result(), QDialog::Accepted);
        EXPECT_EQ(Get(262, "B"), 0);
        CPrintStyleSet set;
        set.Load(file, true);
        EXPECT_EQ(set.GetStyle(262)->footerRight, QStringLiteral("Page [Page #]"));
    }
    {
        // The third argument true opens the file read-only; the text edits are then disabled.
        CPrintStyleDlg memo(64, &file, true);
        EXPECT_FALSE(memo.FontButton(1)->isEnabled());
        EXPECT_EQ(memo.Check("C"), nullptr);
        EXPECT_FALSE(memo.TextEdit(0)->isEnabled()); // a read-only file keeps its texts
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Each font is named by the family its text is drawn in, as the view customisation dialogs name
// theirs: a stored face this system lacks is not named as though it were drawn.
TEST(PrintStyleDlgTest, FontsAreNamedAsDrawn)
{
    TempProfile profile;
    FakeMessagePort messages;
    FakeFixedObjectStore file;
    for (int style : {257, 260, 262, 64}) {
        CPrintStyleDlg dialog(style, &file, false);
        for (int i = 0; i < 4; ++i) {
            const QString text = dialog.FontSample(i)->text();
            // The family is the part before " (", and it must match the family Qt actually
            // resolves for that name.
            const QString family = text.section(QStringLiteral(" ("), 0, 0);
            ASSERT_FALSE(family.isEmpty()) << style << " " << i;
            EXPECT_EQ(family, QFontInfo(QFont(family)).family()) << style << " " << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral(" pt.)"))) << text.toStdString();
        }
    }
}

TEST(PrintStyleDlgTest, EachLetterLeadsToOneControlOnEveryStylesPage)
{
    TempProfile profile;
    FakeFixedObjectStore file;
    // The letter after a single "&" ("&&" is a literal ampersand).
    const auto mnemonic = [](const QString &text) -> QChar {
        // A "&&" pair is skipped whole: ++i here plus the loop's own step moves past both. For
        // example, "A && &Close" yields 'c'. A null QChar means the text has no mnemonic.
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toLower();
            ++i;
        }
        return {};
    };
    for (int style : {257, 258, 259, 260, 261, 262, 32, 64}) {
        for (bool preview : {false, true}) {
            // Each style is opened both with and without the final argument set to true, since the
            // visible controls can differ between the two.
            CPrintStyleDlg dialog(style, &file, false, nullptr, preview);
            dialog.show();
            QApplication::processEvents();
            QMap<QChar, QStringList> owners;
            const auto take = [&](QWidget *w, const QString &text) {
                // Only visible widgets count, so a hidden control sharing a letter is not treated
                // as a clash.
                if (w->isVisible() && !mnemonic(text).isNull())
                    owners[mnemonic(text)] << text;
            };
            for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
                take(b, b->text());
            for (QGroupBox *g : dialog.findChildren<QGroupBox *>())
                take(g, g->title());
            // Only labels with a buddy are counted, since a label's letter moves focus to its
            // buddy.
            for (QLabel *l : dialog.findChildren<QLabel *>())
                if (l->buddy())
                    take(l, l->text());
            for (auto it = owners.cbegin(); it != owners.cend(); ++it)
                EXPECT_EQ(it.value().size(), 1) << dialog.windowTitle().toStdString() << ": "
                                                << it.value().join(QStringLiteral(", ")).toStdString();
            // The four font buttons alone give at least four letters on every page.
            EXPECT_GE(owners.size(), 4) << style; // the font buttons at least
        }
    }
}

// The layout choices of the calendar styles are reached in the dialog and stored by its OK.
TEST(PrintStyleDlgTest, CalendarStylesChoicesAreOfferedAndStored)
{
    TempProfile profile;
    FakeMessagePort messages;
    FakeFixedObjectStore file;
    {
        CPrintStyleDlg day(257, &file, false);
        ASSERT_NE(day.Combo("DIW"), nullptr);
        EXPECT_EQ(day.Combo("DIW")->currentText(), QStringLiteral("1 day"));
        // Style 257 shows its days and its mode but disables both controls.
        EXPECT_FALSE(day.Combo("DIW")->isEnabled());
        ASSERT_NE(day.Combo("OS"), nullptr);
        EXPECT_EQ(day.Combo("OS")->currentText(), QStringLiteral("Multi-line mode"));
        EXPECT_FALSE(day.Combo("OS")->isEnabled());
        EXPECT_TRUE(day.Check("SN")->isEnabled());
        EXPECT_EQ(day.Combo("TimeScale")->currentText(), QStringLiteral("30 minutes"));
        EXPECT_TRUE(day.Check("PTP")->isChecked());
        day.Combo("TimeScale")->setCurrentIndex(3);
        day.Check("PTP")->setChecked(false);
        day.accept();
        EXPECT_EQ(Get(257, "TimeScale"), 3);
        EXPECT_EQ(Get(257, "PTP"), 0);
        // The start and end times are written on OK even though they were left untouched.
        EXPECT_EQ(Get(257, "TS"), 0x80000);
        EXPECT_EQ(Get(257, "TE"), 0x110000);
    }
    {
        CPrintStyleDlg multi(258, &file, false);
        QComboBox *days = multi.Combo("DIW");
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->currentText(), QStringLiteral("5 days"));
        // The work week is chosen by its text, because its index follows the day counts.
        days->setCurrentIndex(days->findText(QStringLiteral("Work week")));
        multi.accept();
        EXPECT_EQ(multi.result(), QDialog::Accepted);
        EXPECT_EQ(Get(258, "WW"), 1);
        EXPECT_EQ(Get(258, "DIW"), 5);
    }
    {
        CPrintStyleDlg multi(258, &file, false);
        // Reopening shows the stored work week, read back from WW.
        EXPECT_EQ(multi.Combo("DIW")->currentText(), QStringLiteral("Work week"));
        multi.Combo("DIW")->setCurrentIndex(multi.Combo("DIW")->findText(QStringLiteral("7 days")));
        controlinput::Retype(multi.TimeCombo(0)->lineEdit(), QStringLiteral("9:00"));
        // Equal start and end times pass validation, as they do in Save.
        controlinput::Retype(multi.TimeCombo(1)->lineEdit(), QStringLiteral("9:00"));
        multi.accept();
        EXPECT_EQ(multi.result(), QDialog::Accepted);
        EXPECT_EQ(Get(258, "WW"), 0);
        EXPECT_EQ(Get(258, "DIW"), 7);
        EXPECT_EQ(Get(258, "TS"), 0x90000);
        EXPECT_EQ(Get(258, "TE"), 0x90000);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
    {
        // An end before the start is refused, names the Print to field and writes nothing.
        CPrintStyleDlg multi(258, &file, false);
        multi.show();
        multi.Combo("DIW")->setCurrentIndex(0);
        controlinput::Retype(multi.TimeCombo(0)->lineEdit(), QStringLiteral("10:00"));
        controlinput::Retype(multi.TimeCombo(1)->lineEdit(), QStringLiteral("9:00"));
        multi.accept();
        // A refused OK leaves the dialog open, shows the message, puts focus on the end-time
        // combo, and leaves the earlier DIW and TS values in place.
        EXPECT_NE(multi.result(), QDialog::Accepted);
        EXPECT_EQ(messages.LastText(),
                  QStringLiteral("The end time you entered occurs before the start time."));
        EXPECT_EQ(multi.focusWidget(), multi.TimeCombo(1));
        EXPECT_EQ(Get(258, "DIW"), 7);
        EXPECT_EQ(Get(258, "TS"), 0x90000);
    }
    {
        CPrintStyleDlg week(259, &file, false);
        EXPECT_EQ(week.Combo("DIW"), nullptr);
        EXPECT_EQ(week.TimeCombo(0), nullptr);
        ASSERT_NE(week.Combo("OS"), nullptr);
        EXPECT_TRUE(week.Combo("OS")->isEnabled());
        week.Combo("OS")->setCurrentIndex(1);
        week.Check("SN")->setChecked(true);
        // Switching back to single-line mode clears SN, so SN is stored as 0 even after it was
        // rechecked on.
        week.Combo("OS")->setCurrentIndex(0); // single-line mode
        EXPECT_FALSE(week.Check("SN")->isEnabled());
        EXPECT_FALSE(week.Check("SN")->isChecked());
        week.Combo("OS")->setCurrentIndex(1);
        EXPECT_TRUE(week.Check("SN")->isEnabled());
        week.Check("PC")->setChecked(false);
        week.accept();
        EXPECT_EQ(Get(259, "OS"), 0);
        EXPECT_EQ(Get(259, "PC"), 0);
        EXPECT_EQ(Get(259, "SN"), 0);
    }
    {
        Put(260, "SW", 3);
        CPrintStyleDlg month(260, &file, false);
        EXPECT_EQ(month.Combo("SW")->currentText(), QStringLiteral("3 weeks per page"));
        EXPECT_EQ(month.Combo("VWD")->currentText(), QStringLiteral("All days"));
        // Full month is stored in MO, and the SW value of 3 stays as it was.
        month.Combo("SW")->setCurrentIndex(0);
        // Weekends only is stored as VWD 0 and VWE 1.
        month.Combo("VWD")->setCurrentIndex(month.Combo("VWD")->findText(QStringLiteral("Weekends only")));
        month.Check("P2")->setChecked(true);
        month.accept();
        EXPECT_EQ(Get(260, "MO"), 0);
        EXPECT_EQ(Get(260, "SW"), 3);
        EXPECT_EQ(Get(260, "VWD"), 0);
        EXPECT_EQ(Get(260, "VWE"), 1);
        EXPECT_EQ(Get(260, "P2"), 1);
    }
    {
        CPrintStyleDlg year(261, &file, false);
        EXPECT_EQ(year.Check("PC"), nullptr);
        ASSERT_NE(year.Check("SWN"), nullptr);
        // Week numbers are checked by default in style 261.
        EXPECT_TRUE(year.Check("SWN")->isChecked());
        year.Check("SWN")->setChecked(false);
        year.accept();
        EXPECT_EQ(Get(261, "SWN"), 0);
    }
    // Renders of the pages with the most choices, to look at.
    for (int style : {258, 260}) {
        // Opened with the final argument true, then sized to fit and grabbed as PNGs into the
        // render folder.
        CPrintStyleDlg dialog(style, &file, false, nullptr, true);
        dialog.adjustSize();
        dialog.grab().save(PdfPages::RenderFolder() +
                           QStringLiteral("/print_style_options_%1.png").arg(style));
    }
    // The Table (262), Details (32) and Memo (64) styles must offer none of the calendar layout
    // controls.
    for (int style : {262, 32, 64}) {
        CPrintStyleDlg other(style, &file, false);
        for (const char *combo : {"DIW", "TimeScale", "SW", "VWD", "OS"})
            EXPECT_EQ(other.Combo(combo), nullptr) << style << combo;
        for (const char *check : {"P2", "SWN", "PC", "PTP"})
            EXPECT_EQ(other.Check(check), nullptr) << style << check;
    }
}
