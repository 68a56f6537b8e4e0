// The customisation dialogs as a person uses them: controls shown per view, the dependent boxes,
// OK writing and Cancel writing nothing; and their renders.
#include "common/TempProfile.h"
#include "containers/customize/CustomizeCalendarViewDlg.h"
#include "containers/customize/CustomizeDateNavigatorDlg.h"
#include "containers/customize/CustomizeListViewDlg.h"
#include "containers/customize/CustomizeParts.h"
#include "containers/customize/CustomizeYearViewDlg.h"
#include "containers/customize/FontChoice.h"
#include "containers/customize/FontSampleRow.h"
#include "containers/mainbase/WidgetRenders.h"
#include "core/dates/WeekRules.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "toolkit/controls/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The program's first day of the week for one test: the Week dialog's "WE" box follows it.
struct FirstDayOfWeek
{
    // The default initializer of m_before runs before this body, so the week start in force
    // beforehand is kept and the destructor puts it back even when an assertion ends the test
    // early.
    explicit FirstDayOfWeek(int day) { SetFirstDayOfWeek(day); }
    ~FirstDayOfWeek() { SetFirstDayOfWeek(m_before); }
    int m_before = GetFirstDayOfWeek();
};
// The default of -1 lets a test tell a key that was never written from one written with any value
// the dialogs use.
int Stored(const char *section, const char *name, int def = -1)
{
    return GetProfileInt(QString::fromLatin1(section), QString::fromLatin1(name), def);
}

// Scripted font and colour choices.
struct ScriptedChoosers
{
    // These replace the font and colour pickers, so no modal dialog opens. The font picker always
    // gives Serif at `points`, and the colour picker writes 0x00ABCDEF into the first custom slot
    // and returns `colour`. Both lambdas capture this, so changing the fields later changes the
    // next choice.
    ScriptedChoosers()
    {
        CFontSampleRow::SetChooser([this](CFontChoice &font, QWidget *) {
            font.Set(QStringLiteral("Serif"), points, false, false);
            return true;
        });
        CCustomizeParts::SetColorChooser([this](COLORREF, CCustomColors::Colors *custom) -> std::optional<COLORREF> {
            if (custom)
                (*custom)[0] = 0x00ABCDEF;
            return colour;
        });
    }
    ~ScriptedChoosers()
    {
        // Empty choosers are put back so that no later test calls into a destroyed object through
        // the captured pointer.
        CFontSampleRow::SetChooser({});
        CCustomizeParts::SetColorChooser({});
    }
    int points = 30;
    COLORREF colour = 0x000080FF;
};
} // namespace

TEST(CustomizeCalendarViewDlg, ShowsTheControlsOfItsView)
{
    TempProfile profile;
    CCustomizeCalendarViewDlg day(ConstName::Day);
    EXPECT_EQ(day.windowTitle(), QStringLiteral("Customize Day View"));
    ASSERT_NE(day.TimeScale(), nullptr);
    // The Day view shows one day only, so its show-as and text-mode boxes are built but disabled.
    EXPECT_FALSE(day.ShowAs()->isEnabled());
    EXPECT_FALSE(day.TextMode()->isEnabled());
    EXPECT_EQ(day.TextMode()->currentText(), QStringLiteral("Multi-line mode"));
    // A missing box comes back as nullptr, which is how the tests check that a control belongs to
    // another view.
    EXPECT_EQ(day.Box("WE"), nullptr);
    EXPECT_EQ(day.MonthShowAs(), nullptr);

    CCustomizeCalendarViewDlg month(ConstName::Month);
    EXPECT_EQ(month.windowTitle(), QStringLiteral("Customize Month View"));
    EXPECT_EQ(month.TimeScale(), nullptr);
    ASSERT_NE(month.MonthShowAs(), nullptr);
    EXPECT_TRUE(month.TextMode()->isEnabled());
    // Single-line mode (the default) clears and disables "Show notes".
    EXPECT_EQ(month.TextMode()->currentIndex(), 0);
    EXPECT_FALSE(month.Box("SN")->isEnabled());
    // Index 1 is the mode that allows notes, so "Show notes" comes back enabled.
    month.TextMode()->setCurrentIndex(1);
    EXPECT_TRUE(month.Box("SN")->isEnabled());

    // Unchecking a master box clears and disables its dependant.
    month.Box("STDD")->setChecked(false);
    EXPECT_FALSE(month.Box("STC")->isChecked());
    EXPECT_FALSE(month.Box("STC")->isEnabled());
}

TEST(CustomizeCalendarViewDlg, OkWritesAndCancelDoesNot)
{
    TempProfile profile;
    // 6 is the value this test calls Sunday. The Week dialog built at the end reads its "WE" box
    // from this setting.
    const FirstDayOfWeek sunday(6);
    ScriptedChoosers choosers;
    {
        CCustomizeCalendarViewDlg multi(ConstName::MDay);
        multi.ShowAs()->setCurrentIndex(CCalendarViewSettings::kWorkWeekEntry);
        // The scripted chooser asks for 30 points, but the calendar dialogs cap the font at 24, so
        // the sample reads 24 pt.
        multi.FontRow()->Choose();
        // The sample names the family really drawn for the chosen one, not the name asked for.
        const QFont shown = multi.FontRow()->Sample()->font();
        EXPECT_EQ(shown.family(), QStringLiteral("Serif"));
        EXPECT_EQ(multi.FontRow()->Sample()->text(), QFontInfo(shown).family() + QStringLiteral(" (24 pt.)"));
        // Cancel is tested first so that the checks below prove that nothing reached the profile.
        multi.reject();
    }
    // -1 is the default of Stored, so the work-week flag was never written.
    EXPECT_EQ(Stored("MDay", "WW"), -1);
    EXPECT_FALSE(profile.Profile().HasValue(QStringLiteral("MDay"), QStringLiteral("Font")));

    CCustomizeCalendarViewDlg multi(ConstName::MDay);
    multi.ShowAs()->setCurrentIndex(CCalendarViewSettings::kWorkWeekEntry);
    multi.FontRow()->Choose();
    multi.accept();
    EXPECT_TRUE(multi.IsChanged());
    // The work-week entry writes both the flag and a day count of 5.
    EXPECT_EQ(Stored("MDay", "WW"), 1);
    EXPECT_EQ(Stored("MDay", "MDN"), 5);
    CCalendarViewSettings again(CCalendarViewSettings::Kind::MultiDay);
    again.Load();
    // A fresh settings object reads back the clamped 24, not the 30 that was asked for.
    EXPECT_EQ(again.font.Points(), 24);

    CCustomizeCalendarViewDlg week(ConstName::Week);
    week.accept();
    // OK with nothing changed leaves the flag clear, so the view need not reload.
    EXPECT_FALSE(week.IsChanged());
}

TEST(CustomizeDateNavigatorDlg, DefaultColourBoxGovernsItsDependants)
{
    TempProfile profile;
    ScriptedChoosers choosers;
    // The Date Navigator caps its font at 18, so the 30 asked for is stored as 18.
    choosers.points = 30;
    CCustomizeDateNavigatorDlg dialog;
    EXPECT_TRUE(dialog.UseFilters()->isEnabled());
    // Unchecking the default box clears "Use filters" and disables the controls that depend on it.
    dialog.BusyDefault()->setChecked(false);
    EXPECT_FALSE(dialog.UseFilters()->isChecked());
    EXPECT_FALSE(dialog.ItemTypeColors()->isEnabled());
    EXPECT_FALSE(dialog.BusyColor()->isEnabled());
    dialog.BusyDefault()->setChecked(true);
    // The click goes through the scripted colour chooser, which returns 0x000080FF.
    dialog.BusyColor()->click();
    EXPECT_EQ(dialog.BusyColor()->GetColor(), 0x000080FFu);
    dialog.FontRow()->Choose();
    EXPECT_EQ(dialog.Settings().font.Points(), 18);
    dialog.accept();
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(Stored("Calendar", "CY"), 0x000080FF);
    // The chooser's write into custom slot 0 is saved by OK along with the dialog's own values.
    EXPECT_EQ(CCustomColors::Load()[0], 0x00ABCDEFu);
}

TEST(CustomizeListViewDlg, BoxesPerListAndTheFieldChooser)
{
    TempProfile profile;
    int fieldRuns = 0;
    // The callback stands for the field chooser. The counter proves that the Fields button runs it
    // exactly once.
    CCustomizeListViewDlg pad(ConstName::TaskPad, [&fieldRuns](QWidget *) { ++fieldRuns; });
    EXPECT_EQ(pad.windowTitle(), QStringLiteral("Customize TaskPad View"));
    EXPECT_TRUE(pad.RememberFilter()->isHidden());
    EXPECT_FALSE(pad.UseFilters()->isHidden());
    pad.FieldsButton()->click();
    EXPECT_EQ(fieldRuns, 1);
    pad.UseFilters()->setChecked(true);
    pad.accept();
    EXPECT_EQ(Stored("TaskPad", "UF"), 1);

    // With no field chooser given, the Fields button is disabled. Search Results also hides "Use
    // filters" and greys "Remember filter".
    CCustomizeListViewDlg search(ConstName::ListF, nullptr);
    EXPECT_FALSE(search.RememberFilter()->isEnabled());
    EXPECT_TRUE(search.UseFilters()->isHidden());
    EXPECT_FALSE(search.FieldsButton()->isEnabled());
}

TEST(CustomizeYearViewDlg, OkWritesItsValues)
{
    TempProfile profile;
    CCustomizeYearViewDlg dialog;
    dialog.Autosizing()->setChecked(false);
    dialog.accept();
    EXPECT_EQ(Stored("Year", "AS"), 0);
    // OK writes every value, including the week-number box that was left untouched at its default.
    EXPECT_EQ(Stored("Year", "SWN"), 1);
}

TEST(CustomizeDialogs, Renders)
{
    TempProfile profile;
    // This value is written before the Month dialog is built, so its render starts from it rather
    // than from the default.
    WriteProfileInt(QStringLiteral("Month"), QStringLiteral("OS"), 0);
    CCustomizeCalendarViewDlg day(ConstName::Day), multi(ConstName::MDay), week(ConstName::Week),
        month(ConstName::Month);
    RenderWidget(day, "customize_day");
    RenderWidget(multi, "customize_multiday");
    RenderWidget(week, "customize_week");
    RenderWidget(month, "customize_month");
    CCustomizeListViewDlg list(ConstName::List, [](QWidget *) {}), pad(ConstName::TaskPad, [](QWidget *) {});
    RenderWidget(list, "customize_eventlist");
    RenderWidget(pad, "customize_taskpad");
    CCustomizeYearViewDlg year;
    RenderWidget(year, "customize_year");
    CCustomizeDateNavigatorDlg navigator;
    RenderWidget(navigator, "customize_datenavigator");
}
