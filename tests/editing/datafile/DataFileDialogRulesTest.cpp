// The decisions of the data-file dialogs and the texts of the Properties page, without widgets.
#include "editing/datafile/DataFileDialogRules.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateTime.h"
#include "core/system/StringTable.h"

#include <gtest/gtest.h>

namespace {

// Sizes are whole kilobytes of 1024 bytes, rounded down, so 2047 bytes give 1 KB. 2^32 + 2048
// bytes is 4194304 + 2 = 4194306 KB, a result only the full 64-bit size can give.
TEST(FileSizeText, WholeKilobytesRoundedDown)
{
    const struct
    {
        std::uint64_t bytes;
        const char *text;
    } cases[] = {
        {0, "0 KB"},
        {1023, "0 KB"},
        {1024, "1 KB"},
        {2047, "1 KB"},
        {2048, "2 KB"},
        // Beyond 4 GB the whole size counts, not its low 32 bits.
        {0x100000000ULL + 2048, "4194306 KB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFileSizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// With a default LocaleDateData the text is the long date, a space, then the 12-hour time with
// seconds.
TEST(CreatedText, LongDateThenTime)
{
    BuildLocaleFormats(LocaleDateData());
    const CDateTime created(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatCreatedText(created), QStringLiteral("Tuesday, March 5, 2024 2:07:09 PM"));
}

// The limit is in UTF-8 bytes: 127 pass, 128 fail. é takes 2 bytes, so 63 of them plus "a" make
// 127. Each Cyrillic letter takes 2, so 100 make 200. An astral character takes 4, so 31 make 124
// and 32 make 128.
TEST(CalendarNameLimit, CountsTheBytesTheFileKeeps)
{
    const QString astral = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units, one character, 4 bytes
    const struct
    {
        QString name;
        bool tooLong;
    } cases[] = {
        {QString(), false},
        {QString(127, QLatin1Char('a')), false},
        {QString(128, QLatin1Char('a')), true},
        {QString(63, QChar(0x00E9)) + QLatin1Char('a'), false}, // 127 bytes
        {QString(64, QChar(0x00E9)), true},                     // 128 bytes, 64 characters
        {QString(100, QChar(0x0416)), true},                    // Cyrillic: 200 bytes
        {astral.repeated(31), false},
        {astral.repeated(32), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsCalendarNameTooLong(c.name), c.tooLong) << c.name.size();
    // CountCharacters counts code points: a surrogate pair is one, so the astral character plus
    // "x" counts 2.
    EXPECT_EQ(CountCharacters(astral + QLatin1Char('x')), 2);
    // A lone surrogate still counts as one character.
    EXPECT_EQ(CountCharacters(QString(QChar(0xD800))), 1);
}

// The expected warnings are read from the same string table the decisions use.
TEST(PasswordChangeDecision, Outcomes)
{
    const QString wrong = LoadResString(DataFileDialogText::WrongPassword);
    const QString differ = LoadResString(DataFileDialogText::PasswordsDiffer);

    // A wrong old password keeps the dialog open after the wait. It clears only the old field and
    // puts the focus there.
    DialogVerdict v = DecidePasswordChange(QV_E_WRONG_PASSWORD, "a", "b", "b");
    EXPECT_EQ(v.outcome, DialogVerdict::StayOpen);
    EXPECT_TRUE(v.waitFirst);
    EXPECT_TRUE(v.clearOld);
    EXPECT_FALSE(v.clearNewPair);
    EXPECT_EQ(v.focus, DialogField::OldPassword);
    EXPECT_EQ(v.warningText, wrong);

    // A failure of the file itself goes to the error box, still after the wait.
    v = DecidePasswordChange(HresultFromErrno(EIO), "a", "b", "b");
    EXPECT_EQ(v.outcome, DialogVerdict::StayOpen);
    EXPECT_TRUE(v.waitFirst);
    EXPECT_TRUE(v.warningText.isEmpty());
    EXPECT_EQ(v.errorCode, HresultFromErrno(EIO));

    // The old password is checked before the new pair is compared.
    v = DecidePasswordChange(QV_E_WRONG_PASSWORD, "a", "b", "c");
    EXPECT_EQ(v.warningText, wrong);

    // Here the old password is right but "b" and "c" differ. There is no wait; the new pair is
    // cleared and the focus goes to it.
    v = DecidePasswordChange(S_OK, "a", "b", "c");
    EXPECT_EQ(v.outcome, DialogVerdict::StayOpen);
    EXPECT_FALSE(v.waitFirst);
    EXPECT_FALSE(v.clearOld);
    EXPECT_TRUE(v.clearNewPair);
    EXPECT_EQ(v.focus, DialogField::NewPassword);
    EXPECT_EQ(v.warningText, differ);

    // A new password equal to the old one, empty ones included, is no change and gives Cancel.
    EXPECT_EQ(DecidePasswordChange(S_OK, "a", "a", "a").outcome, DialogVerdict::Cancel);
    EXPECT_EQ(DecidePasswordChange(S_OK, "", "", "").outcome, DialogVerdict::Cancel);
    EXPECT_EQ(DecidePasswordChange(S_OK, "a", "b", "b").outcome, DialogVerdict::Accept);
    // Taking the password off is a change.
    EXPECT_EQ(DecidePasswordChange(S_OK, "a", "", "").outcome, DialogVerdict::Accept);
    // Passwords are compared exactly.
    EXPECT_EQ(DecidePasswordChange(S_OK, "Secret", "secret", "secret").outcome, DialogVerdict::Accept);
}

TEST(NewDataFileDecision, NameLimitFirstThenPasswords)
{
    const QString longName(128, QLatin1Char('n'));
    // A 128-character name fails the byte limit before the differing passwords are looked at. The
    // focus goes to the name, and the typed password pair is kept.
    DialogVerdict v = DecideNewDataFile(longName, "a", "b");
    EXPECT_EQ(v.outcome, DialogVerdict::StayOpen);
    EXPECT_EQ(v.focus, DialogField::Name);
    EXPECT_FALSE(v.clearNewPair);
    EXPECT_EQ(v.warningText, CalendarNameTooLongText());

    v = DecideNewDataFile("Home", "a", "b");
    EXPECT_EQ(v.outcome, DialogVerdict::StayOpen);
    EXPECT_TRUE(v.clearNewPair);
    EXPECT_EQ(v.focus, DialogField::NewPassword);
    EXPECT_FALSE(v.waitFirst);

    EXPECT_EQ(DecideNewDataFile("Home", "a", "a").outcome, DialogVerdict::Accept);
    // 127 single-byte characters is the longest name accepted, and an empty password pair is
    // accepted.
    EXPECT_EQ(DecideNewDataFile(QString(127, QLatin1Char('n')), "", "").outcome, DialogVerdict::Accept);
}

TEST(PasswordPromptDecision, WrongKeepsTextAndWaits)
{
    EXPECT_EQ(DecidePasswordPrompt(S_OK).outcome, DialogVerdict::Accept);
    // A wrong password keeps the typed text, waits, and puts the focus in the NewPassword slot.
    // Any other failure is passed on unchanged as errorCode.
    const DialogVerdict v = DecidePasswordPrompt(QV_E_WRONG_PASSWORD);
    EXPECT_EQ(v.outcome, DialogVerdict::StayOpen);
    EXPECT_TRUE(v.waitFirst);
    EXPECT_FALSE(v.clearOld);
    EXPECT_FALSE(v.clearNewPair);
    EXPECT_EQ(v.focus, DialogField::NewPassword);
    EXPECT_EQ(v.warningText, LoadResString(DataFileDialogText::WrongPassword));
    EXPECT_EQ(DecidePasswordPrompt(QV_E_NO_RESOURCES).errorCode, QV_E_NO_RESOURCES);
}

TEST(PasswordPromptTexts, NamePutIn)
{
    // The name goes into the caption and the message as literal text, with single quotes around it
    // in the message.
    EXPECT_EQ(PasswordPromptCaption("Home"), QStringLiteral("Password for Home - Tessivo"));
    EXPECT_EQ(PasswordPromptMessage("Home"), QStringLiteral("Please type the current password for\n'Home'"));
    // A name that looks like a place holder is put in as it stands.
    EXPECT_EQ(PasswordPromptCaption("50%1"), QStringLiteral("Password for 50%1 - Tessivo"));
}

} // namespace
