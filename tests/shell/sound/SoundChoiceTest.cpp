// The recent sound files and the record the sound dialogs write.
#include "shell/sound/SoundChoice.h"

#include "common/TempProfile.h"
#include "core/system/Profile.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture, so the profile and the set of missing paths start empty in every
// test.
class SoundChoiceTest : public ::testing::Test
{
  protected:
    // The lambda reads m_missing at call time, so paths inserted later still count as missing for
    // objects built earlier; any path not in the set exists.
    CRecentSounds::ExistsFn Exists()
    {
        return [this](const QString &path) { return !m_missing.contains(path); };
    }
    // Reads back the value that Save wrote under key "Item<i>" of the RecentSounds section, for
    // example Item(1) reads "Item1".
    static QString Item(int i)
    {
        return CProfile::Instance().GetString(QStringLiteral("RecentSounds"),
                                              QStringLiteral("Item%1").arg(i));
    }

    TempProfile m_profile;
    QSet<QString> m_missing;
};

// Add returns 0 for a new file, and the list keeps at most 15 entries, so adding 16 files drops
// /s/1.wav.
TEST_F(SoundChoiceTest, SixteenthFileDropsTheOldest)
{
    CRecentSounds recent(Exists());
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(recent.Add(QStringLiteral("/s/%1.wav").arg(i)), 0);
    EXPECT_EQ(recent.Count(), 15);
    // Paths() is ordered oldest first, while the rows shown hold only the file name and are
    // ordered newest first.
    EXPECT_EQ(recent.Paths().first(), QStringLiteral("/s/2.wav"));
    EXPECT_EQ(recent.RowTexts().first(), QStringLiteral("16.wav")); // newest first
    // Row 14 is the last of the 15 rows, so it maps back to the oldest path that remains.
    EXPECT_EQ(recent.PathOfRow(14), QStringLiteral("/s/2.wav"));
    recent.Save();
    // Save writes the entries in Paths() order, so Item1 holds the oldest path and Item15 the
    // newest.
    EXPECT_EQ(Item(1), QStringLiteral("/s/2.wav"));
    EXPECT_EQ(Item(15), QStringLiteral("/s/16.wav"));
}

// Add returns 1 when the path is already listed, which selects it without adding it again. It
// returns -1 when the exists check fails, and then the list is unchanged.
TEST_F(SoundChoiceTest, ReAddingSelectsAndPathsCompareExactly)
{
    CRecentSounds recent(Exists());
    recent.Add(QStringLiteral("/s/a.wav"));
    recent.Add(QStringLiteral("/s/b.wav"));
    EXPECT_EQ(recent.Add(QStringLiteral("/s/a.wav")), 1); // only selected
    EXPECT_EQ(recent.Count(), 2);
    // On this system other letter case is another file.
    EXPECT_EQ(recent.Add(QStringLiteral("/s/A.wav")), 0);
    EXPECT_EQ(recent.Count(), 3);
    m_missing.insert(QStringLiteral("/s/gone.wav"));
    EXPECT_EQ(recent.Add(QStringLiteral("/s/gone.wav")), -1);
    EXPECT_EQ(recent.Count(), 3);
}

// Load skips an entry whose file is gone but stops at the first absent key. Item4 is absent, so
// Item5 is never read.
TEST_F(SoundChoiceTest, LoadSkipsGoneFilesAndSaveDropsStaleValues)
{
    CProfile &profile = CProfile::Instance();
    const QString section = QStringLiteral("RecentSounds");
    profile.WriteString(section, QStringLiteral("Item1"), QStringLiteral("/s/one.wav"));
    profile.WriteString(section, QStringLiteral("Item2"), QStringLiteral("/s/gone.wav"));
    profile.WriteString(section, QStringLiteral("Item3"), QStringLiteral("/s/three.wav"));
    profile.WriteString(section, QStringLiteral("Item5"), QStringLiteral("/s/after-a-gap.wav"));
    m_missing.insert(QStringLiteral("/s/gone.wav"));
    CRecentSounds recent(Exists());
    recent.Load();
    // Save renumbers the kept entries from Item1 and removes the keys left over from before, here
    // Item3 and Item5.
    EXPECT_EQ(recent.Paths(), (QStringList{QStringLiteral("/s/one.wav"), QStringLiteral("/s/three.wav")}));
    recent.Save();
    EXPECT_EQ(Item(1), QStringLiteral("/s/one.wav"));
    EXPECT_EQ(Item(2), QStringLiteral("/s/three.wav"));
    EXPECT_TRUE(Item(3).isEmpty());
    EXPECT_FALSE(profile.HasValue(section, QStringLiteral("Item5")));
}

TEST_F(SoundChoiceTest, ControlRules)
{
    CSoundChoice choice(Exists());
    choice.Init(CReminderSound());
    SoundControls c = choice.Controls();
    // A default record leaves every sound control disabled.
    EXPECT_FALSE(c.fileList || c.browse || c.play || c.repeat || c.pause);
    choice.SetMode(CReminderSound::DefaultBeep);
    choice.SetRepeat(true);
    c = choice.Controls();
    EXPECT_TRUE(c.repeat && c.pause);
    EXPECT_FALSE(c.fileList);
    choice.SetMode(CReminderSound::SoundFile);
    c = choice.Controls();
    EXPECT_TRUE(c.fileList && c.browse);
    // Play needs a selected file, and Add selects the path it adds.
    EXPECT_FALSE(c.play); // no file chosen yet: nothing to play
    ASSERT_GE(choice.Recent().Add(QStringLiteral("/s/chime.wav")), 0);
    EXPECT_TRUE(choice.Controls().play);
    // No sound takes the repeat away.
    choice.SetMode(CReminderSound::NoSound);
    EXPECT_FALSE(choice.GetRepeat());
    // The custom switch of Reminder Options off: nothing at all.
    choice.SetMode(CReminderSound::SoundFile);
    // With these arguments every control is off, even though the mode is Sound file.
    choice.SetCustomSwitch(true, false);
    c = choice.Controls();
    EXPECT_FALSE(c.modes || c.fileList || c.repeat);
    choice.SetMinutes(150);
    choice.SetSeconds(75);
    // Both values are clamped to their maximum: 150 minutes becomes 99 and 75 seconds becomes 59.
    EXPECT_EQ(choice.GetMinutes(), 99);
    EXPECT_EQ(choice.GetSeconds(), 59);
}

TEST_F(SoundChoiceTest, RecordsWrittenOnOk)
{
    CReminderSound old;
    old.SetMode(CReminderSound::SoundFile);
    old.SetPath(QStringLiteral("/s/old.wav"));
    old.SetRepeat(true);
    old.SetRepeatDelay(2, 5);
    // This nonzero spare value lets the test check that BuildRecord clears the spare field.
    old.SetSpare(0x55);

    // Setup Sound without Repeat: the repeat bit goes, the old pause stays, the path is kept.
    CSoundChoice setup(Exists());
    setup.Init(old);
    setup.SetMode(CReminderSound::DefaultBeep);
    setup.SetRepeat(false);
    CReminderSound edited = old;
    edited.SetSpare(0x55);
    ASSERT_EQ(setup.BuildRecord(edited, true), CSoundChoice::OkResult::Ok);
    // The stored flags hold only the mode, because the repeat bit is not set when repeat is off.
    EXPECT_EQ(edited.GetFlags(), CReminderSound::DefaultBeep);
    EXPECT_EQ(edited.GetSpare(), 0);
    EXPECT_EQ(edited.GetRepeatMinutes(), 2);
    EXPECT_EQ(edited.GetRepeatSeconds(), 5);
    EXPECT_EQ(edited.GetPath(), QStringLiteral("/s/old.wav"));

    // Repeat with a pause of 0 min 0 s stores 0 min 1 s.
    setup.SetRepeat(true);
    setup.SetMinutes(0);
    setup.SetSeconds(0);
    // A 0:00 pause is raised to one second, which is 1000 ms.
    EXPECT_EQ(setup.PlayIntervalMs(), 1000u);
    ASSERT_EQ(setup.BuildRecord(edited, true), CSoundChoice::OkResult::Ok);
    EXPECT_TRUE(edited.GetRepeat());
    EXPECT_EQ(edited.GetRepeatMinutes(), 0);
    EXPECT_EQ(edited.GetRepeatSeconds(), 1);

    // A sound file: the selected path, and the recent list saved.
    setup.SetMode(CReminderSound::SoundFile);
    setup.Recent().Add(QStringLiteral("/s/new.wav"));
    ASSERT_EQ(setup.BuildRecord(edited, true), CSoundChoice::OkResult::Ok);
    EXPECT_EQ(edited.GetPath(), QStringLiteral("/s/new.wav"));
    // The new path is saved as Item2, behind the entry the list already held.
    EXPECT_EQ(Item(2), QStringLiteral("/s/new.wav"));

    // "Sound file" with nothing in the list: refused, the record untouched.
    CSoundChoice empty(Exists());
    // Both files go missing before Init runs, so the list stays empty.
    m_missing.insert(QStringLiteral("/s/old.wav"));
    m_missing.insert(QStringLiteral("/s/new.wav"));
    empty.Init(CReminderSound());
    empty.SetMode(CReminderSound::SoundFile);
    CReminderSound untouched = old;
    EXPECT_EQ(empty.BuildRecord(untouched, false), CSoundChoice::OkResult::NeedFile);
    // A NeedFile result leaves the passed record unchanged.
    EXPECT_EQ(untouched, old);
}

} // namespace
