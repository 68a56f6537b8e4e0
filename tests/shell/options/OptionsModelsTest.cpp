// The Options pages' values without their windows: what each reads, what OK writes and what
// counts as a change.
#include "common/TempProfile.h"
#include "core/dates/WeekRules.h"
#include "core/system/AppSettings.h"
#include "core/system/Profile.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/options/HotKeyCodec.h"
#include "shell/options/OptionsAdvancedModel.h"
#include "shell/options/OptionsColorsModel.h"
#include "shell/options/OptionsGeneralModel.h"
#include "shell/tray/HotKeySet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

// Grabber whose outcome the test scripts: it refuses any combination whose key code is in
// refusedKeys and records each successful grab and each release in log, so a test can compare the
// exact calls and their order.
class ScriptedGrabber : public IHotKeyGrabber
{
  public:
    std::set<int> refusedKeys; // key codes another program holds
    // Entries read "grab <id> <keyCode>" or "release <id> <keyCode>"; a refused grab adds no
    // entry.
    QStringList log;
    bool IsAvailable() const override { return true; }
    bool Grab(int id, const HotKeyCombo &c) override
    {
        // The refusal is checked before logging, so a refused key never shows up in log.
        if (refusedKeys.count(c.keyCode))
            return false;
        log << QStringLiteral("grab %1 %2").arg(id).arg(c.keyCode);
        return true;
    }
    void Release(int id, const HotKeyCombo &c) override
    {
        log << QStringLiteral("release %1 %2").arg(id).arg(c.keyCode);
    }
};

// Each test gets its own TempProfile, and autostart entries go to a folder inside it; TearDown
// puts back the process-wide ProgramSettings and calendar rules copied in SetUp, because Apply
// changes both.
class GeneralModelTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Autostart entries are written under the temporary profile, so tests create and delete
        // them there.
        CFirstRunDefaults::SetAutostartFolder(m_profile.Folder() + QStringLiteral("/autostart"));
        // Copied before any test runs Apply, which changes settings that outlive the test.
        m_saved = ProgramSettings();
        // Bits follow the Sunday-first table, bit 0 being Sunday, so 0x3E sets bits 1 to 5.
        m_live.workDays = 0x3E; // Monday to Friday
        // 0 makes Monday the first box, as BoxToDay(0, 0) returning 1 shows below.
        m_live.firstDayOfWeek = 0;
        m_live.weekOfYearRule = 0;
    }
    void TearDown() override
    {
        // Undoes the folder override from SetUp.
        CFirstRunDefaults::SetAutostartFolder(QString());
        // The settings are restored first and then reapplied to the calendar rules, so
        // GetWorkWeekMask and the other global readers match them again.
        ProgramSettings() = m_saved;
        ApplyCalendarRules(m_saved);
    }
    // The running test binary is the program checked for autostart; it exists, so
    // start-with-system is offered.
    static QString Program() { return QCoreApplication::applicationFilePath(); }

    TempProfile m_profile;
    AppSettings m_live;
    AppSettings m_saved;
};

// BoxToDay(box, firstDay) maps a box to a table entry: with Sunday first (6), box 0 is entry 0 and
// box 6 is entry 6 (Saturday); with Monday first (0), box 0 is entry 1.
TEST_F(GeneralModelTest, BoxesFollowTheFirstDayAndMapToTheSundayFirstTable)
{
    COptionsGeneralModel model;
    m_live.firstDayOfWeek = 6; // Sunday
    model.Load(m_live, Program());
    EXPECT_EQ(COptionsGeneralModel::BoxToDay(0, 6), 0); // box 1 is Sunday, table entry 0
    EXPECT_EQ(COptionsGeneralModel::BoxToDay(6, 6), 6);
    EXPECT_EQ(COptionsGeneralModel::BoxToDay(0, 0), 1); // Monday first: box 1 is Monday
    // Read Sunday-first, the 0x3E mask checks boxes 1 to 5 and leaves Sunday and Saturday clear.
    const std::array<bool, 7> sundayFirst = {false, true, true, true, true, true, false};
    EXPECT_EQ(model.GetBoxChecks(), sundayFirst);

    // Changing the first day in mid-edit keeps each weekday's own check.
    std::array<bool, 7> boxes = model.GetBoxChecks();
    boxes[6] = true; // Saturday, last box while Sunday is first
    // ChangeFirstDay takes the boxes as they are shown, so the Saturday check made in mid-edit
    // survives the reorder; with Monday first, Saturday becomes box 5 and Sunday box 6.
    model.ChangeFirstDay(0, boxes);
    const std::array<bool, 7> mondayFirst = {true, true, true, true, true, true, false};
    EXPECT_EQ(model.GetBoxChecks(), mondayFirst);
    // Monday to Saturday are bits 1 to 6, so 0x02 + 0x04 + ... + 0x40 = 0x7E.
    EXPECT_EQ(COptionsGeneralModel::PackWorkDays(model.GetState().workDays), 0x7E);
}

TEST_F(GeneralModelTest, TimesMustReadAndEndNoEarlierThanStart)
{
    using C = COptionsGeneralModel::TimeCheck;
    struct Case
    {
        bool startRead;
        int sh, sm;
        bool endRead;
        int eh, em;
        C expected;
    };
    // Equal times pass, and 8:59 against 9:00 fails by one minute; an unreadable start gives
    // BadStart even when the end reads, and an unreadable end gives BadEnd.
    const Case cases[] = {
        {true, 9, 0, true, 9, 0, C::Ok},      {true, 9, 0, true, 8, 59, C::EndBeforeStart},
        {true, 9, 0, true, 17, 30, C::Ok},    {false, 0, 0, true, 17, 0, C::BadStart},
        {true, 9, 0, false, 0, 0, C::BadEnd},
    };
    for (const Case &c : cases)
        EXPECT_EQ(COptionsGeneralModel::CheckTimes(c.startRead, c.sh, c.sm, c.endRead, c.eh, c.em),
                  c.expected)
            << c.sh << ":" << c.sm << "-" << c.eh << ":" << c.em;
}

TEST_F(GeneralModelTest, ApplyWritesTheEncodingsAndMakesThemLive)
{
    COptionsGeneralModel model;
    model.Load(m_live, Program());
    auto &s = model.GetState();
    // The state's array is in Sunday-first table order, not box order: index 0 is Sunday and index
    // 6 is Saturday, so packing gives bit 0 | bit 6 = 0x41.
    s.workDays = {true, false, false, false, false, false, true}; // weekend only
    s.firstDayOfWeek = 6;
    s.weekOfYearRule = 2;
    s.startHour = 7;
    s.startMinute = 30;
    s.endHour = 18;
    s.endMinute = 15;
    s.showMainWindow = false;
    s.startupView = 4;
    const auto result = model.Apply(m_live, nullptr, Program());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.refreshViews);
    EXPECT_TRUE(result.layOutAgain);
    EXPECT_EQ(GetProfileInt("Common", "WD", 0), 0x41);
    EXPECT_EQ(GetProfileInt("Common", "FDOW", 0), 6);
    EXPECT_EQ(GetProfileInt("Common", "FWOY", 0), 2);
    // Hours go in the high 16 bits and minutes in the low 16: 7 << 16 | 30 = 458782.
    EXPECT_EQ(GetProfileInt("Common", "WTS", 0), 7 << 16 | 30);
    EXPECT_EQ(GetProfileInt("Common", "WTE", 0), 18 << 16 | 15);
    // HMW holds the inverse of showMainWindow, so false is stored as 1.
    EXPECT_EQ(GetProfileInt("Common", "HMW", 0), 1);
    EXPECT_EQ(GetProfileInt("Common", "SView", 0), 4);
    // Apply also updates the live settings and the global calendar rules, which is why TearDown
    // reapplies the saved ones.
    EXPECT_EQ(m_live.workDays, 0x41);
    EXPECT_EQ(GetWorkWeekMask(), 0x41);
    EXPECT_EQ(GetFirstDayOfWeek(), 6);
    EXPECT_EQ(GetWeekOfYearRule(), 2);

    // Nothing that shapes the views changed: no redraw is asked for.
    COptionsGeneralModel again;
    again.Load(m_live, Program());
    again.GetState().startupView = 2;
    EXPECT_FALSE(again.Apply(m_live, nullptr, Program()).refreshViews);
}

TEST_F(GeneralModelTest, StartUpViewIsClampedWhenRead)
{
    // A negative stored view reads as 0 and 12 reads as 1, while 7 is kept as stored.
    for (const auto &[stored, expected] : {std::pair{-3, 0}, std::pair{7, 7}, std::pair{12, 1}}) {
        // Written straight to the profile, so Load sees the raw number.
        WriteProfileInt("Common", "SView", stored);
        COptionsGeneralModel model;
        model.Load(m_live, Program());
        EXPECT_EQ(model.GetState().startupView, expected) << stored;
    }
}

TEST_F(GeneralModelTest, HotKeyChangeReleasesTheOldKeyAndARefusedOneIsNotStored)
{
    ScriptedGrabber grabber;
    CHotKeySet keys(grabber);
    // Modifier flags are ORed with the character code in the low bits; 'T' is 84, the code that
    // appears in the log.
    const std::uint16_t ctrlAltT = CHotKeyCodec::kControl | CHotKeyCodec::kAlt | 'T';
    // Registering through the set first makes id 125 hold Ctrl+Alt+T, so Load reads it into
    // hotKeys[0] and Apply has an old grab to release.
    ASSERT_TRUE(keys.ChangeHotKey(HotKeyId::Restore, ctrlAltT));
    // Cleared so that only the calls made by Apply are compared.
    grabber.log.clear();

    COptionsGeneralModel model;
    model.Load(m_live, Program());
    EXPECT_EQ(model.GetState().hotKeys[0], ctrlAltT);
    const std::uint16_t ctrlAltY = CHotKeyCodec::kControl | CHotKeyCodec::kAlt | 'Y';
    const std::uint16_t ctrlAltZ = CHotKeyCodec::kControl | CHotKeyCodec::kAlt | 'Z';
    model.GetState().hotKeys[0] = ctrlAltY; // main window
    model.GetState().hotKeys[1] = ctrlAltZ; // new event: held by another program
    // 'Z' is 90, so the grab for hotKeys[1] is refused.
    grabber.refusedKeys = {'Z'};
    const auto result = model.Apply(m_live, &keys, Program());
    EXPECT_TRUE(result.ok);
    // The old T (84) is released before Y (89) is grabbed, and the refused Z leaves no line.
    EXPECT_EQ(grabber.log, QStringList({"release 125 84", "grab 125 89"}));
    EXPECT_EQ(GetProfileInt("Common", "HKMW", 0), ctrlAltY);
    // A default of -1 shows the refused key was never written, rather than written as zero.
    EXPECT_EQ(GetProfileInt("Common", "HKNE", -1), -1); // never written
    // The refusal is reported in refusedHotKeys while ok stays true.
    EXPECT_EQ(result.refusedHotKeys.size(), 1);
}

TEST_F(GeneralModelTest, StartWithSystemWritesRemovesAndReportsTheEntry)
{
    // The path lies inside the autostart folder set in SetUp.
    const QString entry = CFirstRunDefaults::AutostartFilePath();
    COptionsGeneralModel model;
    model.Load(m_live, Program());
    EXPECT_TRUE(model.GetState().startWithSystemAvailable);
    EXPECT_FALSE(model.GetState().startWithSystem);
    model.GetState().startWithSystem = true;
    EXPECT_TRUE(model.Apply(m_live, nullptr, Program()).ok);
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(COptionsGeneralModel::AutostartStarts(Program()));

    COptionsGeneralModel reread;
    reread.Load(m_live, Program());
    EXPECT_TRUE(reread.GetState().startWithSystem);
    reread.GetState().startWithSystem = false;
    EXPECT_TRUE(reread.Apply(m_live, nullptr, Program()).ok);
    EXPECT_FALSE(QFile::exists(entry));

    // Without the program file the box is off and disabled, and the entry goes on apply.
    ASSERT_TRUE(CFirstRunDefaults::WriteAutostartEntry(Program()));
    // A path inside the profile where no file exists.
    const QString missing = m_profile.Folder() + QStringLiteral("/no-such-program");
    COptionsGeneralModel gone;
    gone.Load(m_live, missing);
    EXPECT_FALSE(gone.GetState().startWithSystemAvailable);
    EXPECT_FALSE(gone.GetState().startWithSystem);
    // With the program missing, Apply still succeeds and removes the entry written above.
    EXPECT_TRUE(gone.Apply(m_live, nullptr, missing).ok);
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(GeneralModelTest, AStartUpEntryThatCannotBeWrittenFailsTheApply)
{
    // A file where the autostart folder should be.
    const QString blocked = m_profile.Folder() + QStringLiteral("/blocked");
    // An empty file at this path keeps an autostart folder from being made there.
    QFile block(blocked);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    CFirstRunDefaults::SetAutostartFolder(blocked);
    COptionsGeneralModel model;
    model.Load(m_live, Program());
    model.GetState().startWithSystem = true;
    // The failed write gives ok false, sets autostartError and turns the state back off.
    const auto result = model.Apply(m_live, nullptr, Program());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.autostartError, 3u);
    EXPECT_FALSE(model.GetState().startWithSystem); // the box is unchecked
}

TEST(HotKeyCodecTest, KeysBecomeWordsAndTexts)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t word;
    };
    // The high byte holds the modifiers and the low byte the key: Ctrl+Alt+T is 0x06 over 'T'
    // (0x54), Shift is 0x01, and Ctrl alone with the extended bit is 0x0A. A modifier key pressed
    // on its own gives 0.
    const Case cases[] = {
        {Qt::Key_T, Qt::ControlModifier | Qt::AltModifier, 0x0654},
        {Qt::Key_F5, Qt::ShiftModifier, 0x0174},
        {Qt::Key_Insert, Qt::ControlModifier, 0x0A2D}, // extended, but no Win key
        {Qt::Key_5, Qt::KeypadModifier, 0x0065},
        {Qt::Key_Shift, Qt::ShiftModifier, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CHotKeyCodec::FromKey(c.key, c.modifiers), c.word) << c.key;
    // Ctrl+Alt (0x0600) is added when a word has no modifier or only Shift: 0x0154 becomes 0x0754.
    // 0x0354 already has Ctrl and is kept, and 0 stays 0.
    EXPECT_EQ(CHotKeyCodec::WithDefaultModifiers(0x0054), 0x0654); // bare T gets Ctrl+Alt
    EXPECT_EQ(CHotKeyCodec::WithDefaultModifiers(0x0154), 0x0754); // Shift alone too
    EXPECT_EQ(CHotKeyCodec::WithDefaultModifiers(0x0354), 0x0354);
    EXPECT_EQ(CHotKeyCodec::WithDefaultModifiers(0), 0);
    EXPECT_EQ(CHotKeyCodec::ToText(0), QStringLiteral("None"));
    EXPECT_EQ(CHotKeyCodec::ToText(0x0654), QStringLiteral("Ctrl+Alt+T"));
}

TEST(ColorsModelTest, CustomColoursNeedExactlySixtyFourBytes)
{
    COptionsColorsModel::CustomColors colors{};
    // Each of the 16 slots gets its own value, from 0x010203 for slot 0 up to 0x102030 for slot
    // 15.
    for (int i = 0; i < 16; ++i)
        colors[std::size_t(i)] = COLORREF(0x010203 * (i + 1));
    const QByteArray blob = COptionsColorsModel::EncodeCustomColors(colors);
    // 16 colours at four bytes each make 64 bytes.
    ASSERT_EQ(blob.size(), 64);
    EXPECT_EQ(quint8(blob[0]), 0x03); // red byte first, as the colour value is stored
    EXPECT_EQ(COptionsColorsModel::DecodeCustomColors(blob), colors);
    // A blob that is empty, one byte short or one byte long is not read in part; every slot comes
    // back white (0xFFFFFF).
    for (int size : {0, 63, 65}) {
        const auto read = COptionsColorsModel::DecodeCustomColors(QByteArray(size, '\x11'));
        for (COLORREF c : read)
            EXPECT_EQ(c, 0xFFFFFFu) << size;
    }
}

TEST(ColorsModelTest, ReadsDefaultsLeavesOnlyWithDistinctPaneColoursAndWritesOnChange)
{
    TempProfile profile;
    COptionsColorsModel model;
    // The live pane colours are passed in, so paneBackground comes from here rather than from the
    // profile.
    model.Load(0xE0E0E0, 0x202020);
    const auto &s = model.GetState();
    EXPECT_EQ(s.overdue, 0x0000FFu);
    EXPECT_EQ(s.completed, 0x848484u);
    EXPECT_EQ(s.paneBackground, 0xE0E0E0u); // the live ones
    EXPECT_TRUE(s.largeIcons);
    // With no change, Apply returns false, and the missing CIC value shows that nothing was
    // written.
    EXPECT_FALSE(model.Apply()); // nothing changed, nothing written
    EXPECT_FALSE(profile.Profile().HasValue("Common", "CIC"));

    // The same text and background colour blocks leaving the page only while customPanes is on.
    model.GetState().paneText = model.GetState().paneBackground;
    EXPECT_TRUE(model.CanLeave()); // the pane colours are not used
    model.GetState().customPanes = true;
    EXPECT_FALSE(model.CanLeave());
    model.GetState().paneText = 0x000080;
    EXPECT_TRUE(model.CanLeave());

    model.GetState().largeIcons = false;
    model.GetState().overdue = 0x00FF00;
    // The state is edited and then MarkChanged is called, after which Apply writes and returns
    // true.
    model.MarkChanged();
    EXPECT_TRUE(model.Apply());
    EXPECT_TRUE(model.PaneColorsChanged());
    // CIC stores customPanes, ICT the pane text colour, TLI largeIcons, with default 1 so that a
    // written 0 can be seen, and TCO in Tasks stores the overdue colour.
    EXPECT_EQ(GetProfileInt("Common", "CIC", 0), 1);
    EXPECT_EQ(GetProfileInt("Common", "ICT", 0), 0x000080);
    EXPECT_EQ(GetProfileInt("Common", "TLI", 1), 0);
    EXPECT_EQ(GetProfileInt("Tasks", "TCO", 0), 0x00FF00);
    // The custom colours are written as a 64-byte binary value.
    QByteArray ccs;
    EXPECT_TRUE(GetProfileBinary("Common", "CCS", ccs));
    EXPECT_EQ(ccs.size(), 64);
}

TEST(AdvancedModelTest, FourteenValuesWithNotifyInvertedAndRemindersStateFromTheFile)
{
    TempProfile profile;
    AppSettings live;
    COptionsAdvancedModel model;
    model.Load(live);
    EXPECT_TRUE(model.IsChecked(0));  // "KRS" missing: default 1
    EXPECT_TRUE(model.IsChecked(5));  // NNF 0: notify is selected
    EXPECT_TRUE(model.IsChecked(13)); // ASQD 1
    EXPECT_FALSE(model.IsChecked(2)); // MWHM 0

    // Flipping every switch makes each value differ from the one loaded.
    for (int i = 0; i < COptionsAdvancedModel::kCount; ++i)
        model.SetChecked(i, !model.IsChecked(i));
    model.Apply(live);
    int written = 0;
    // Switches() gives each switch's value name, and the -1 default catches any name that was not
    // written.
    for (const auto &s : COptionsAdvancedModel::Switches()) {
        const int value = GetProfileInt("Common", s.valueName, -1);
        EXPECT_NE(value, -1) << s.valueName;
        written += value != -1;
    }
    EXPECT_EQ(written, 14);
    EXPECT_EQ(GetProfileInt("Common", "KRS", -1), 0);
    EXPECT_EQ(GetProfileInt("Common", "NNF", -1), 1); // notify unchecked: "no notify" stored
    // The flipped values reach the live settings as 0 or 1.
    EXPECT_EQ(live.newItemsWithoutReminder, 1);
    EXPECT_EQ(live.hideWhenMinimised, 1);
    EXPECT_EQ(live.exitOnClose, 1);
    EXPECT_EQ(live.confirmDelete, 0);
    EXPECT_EQ(live.remindersOnOtherMonitor, 1);
}

} // namespace
