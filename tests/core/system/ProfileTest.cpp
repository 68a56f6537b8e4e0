/*
 * Exercises the settings store. Values written through the free functions go to the singleton and,
 * after Sync, to an ini file that a second CProfile on the same path reads back. Missing or
 * mistyped values give the caller's default, and stored 32-bit words read as signed ints. The
 * IfUnset writers keep values already present unless the value is the sentinel text. Index
 * shortcuts go through the name table, and each print style maps to its printing section.
 * TempProfile provides the file for each test through IniPath() and Profile().
 */
#include "core/system/Profile.h"
#include "common/TempProfile.h"
#include "core/system/ConstStrings.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ProfileTest, EachKindOfValueSurvivesTheFile)
{
    TempProfile temp;
    // Holds a NUL, 0xFF, 0x7F and a newline. The explicit length of 12 is needed because the
    // char-pointer constructor alone would stop at the first NUL.
    const QByteArray blob("\x00\x01\xFF\x7F binary\n", 12);
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("WD"), 62);
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("Neg"), -5);
    // A path with a non-ASCII letter, a comma and spaces, characters an ini line could otherwise
    // split or quote.
    WriteProfileString(QStringLiteral("Common"), QStringLiteral("L0"), QStringLiteral("/home/ä/cal, 1.qv0"));
    // A null text is still stored: the key exists afterwards and reads back empty rather than as
    // the default.
    WriteProfileString(QStringLiteral("Common"), QStringLiteral("Empty"), QString());
    WriteProfileBinary(QStringLiteral("Calendar"), QStringLiteral("Font"), blob);
    // A backslash in the section name makes a nested section; the checks below show it does not
    // leak into "Printing".
    WriteProfileString(QStringLiteral("Printing\\Day"), QStringLiteral("FR"), QStringLiteral("[Page #]"));
    // Writes the singleton's values to disk before the file is checked and reread.
    CProfile::Instance().Sync();
    ASSERT_TRUE(QFile::exists(temp.IniPath()));

    // A second store on the same file sees what the first wrote.
    const CProfile reread(temp.IniPath());
    EXPECT_EQ(reread.GetInt(QStringLiteral("Common"), QStringLiteral("WD"), 0), 62);
    EXPECT_EQ(reread.GetInt(QStringLiteral("Common"), QStringLiteral("Neg"), 0), -5);
    EXPECT_EQ(reread.GetString(QStringLiteral("Common"), QStringLiteral("L0")),
              QStringLiteral("/home/ä/cal, 1.qv0"));
    EXPECT_TRUE(reread.HasValue(QStringLiteral("Common"), QStringLiteral("Empty")));
    EXPECT_EQ(reread.GetString(QStringLiteral("Common"), QStringLiteral("Empty"), QStringLiteral("x")),
              QString());
    QByteArray data;
    EXPECT_TRUE(reread.GetBinary(QStringLiteral("Calendar"), QStringLiteral("Font"), data));
    EXPECT_EQ(data, blob);
    EXPECT_EQ(reread.GetString(QStringLiteral("Printing\\Day"), QStringLiteral("FR")),
              QStringLiteral("[Page #]"));
    // Sections do not leak into each other.
    EXPECT_FALSE(reread.HasValue(QStringLiteral("Printing"), QStringLiteral("FR")));
    // There is no "Day" section at the top level, so the default 7 comes back.
    EXPECT_EQ(reread.GetInt(QStringLiteral("Day"), QStringLiteral("WD"), 7), 7);
}

TEST(ProfileTest, MissingOrMistypedValuesGiveTheDefault)
{
    TempProfile temp;
    CProfile &p = temp.Profile();
    EXPECT_EQ(p.GetInt(QStringLiteral("Common"), QStringLiteral("DD"), 30), 30);
    EXPECT_EQ(p.GetString(QStringLiteral("Common"), QStringLiteral("L0"), QStringLiteral("d")),
              QStringLiteral("d"));
    // A value that is not a number reads as the default, 30, not as 0.
    p.WriteString(QStringLiteral("Common"), QStringLiteral("DD"), QStringLiteral("thirty"));
    EXPECT_EQ(p.GetInt(QStringLiteral("Common"), QStringLiteral("DD"), 30), 30);
    // A text is not a binary value.
    QByteArray data("stale");
    // A failed binary read also empties the out-parameter, so "stale" is gone.
    EXPECT_FALSE(p.GetBinary(QStringLiteral("Common"), QStringLiteral("DD"), data));
    EXPECT_TRUE(data.isEmpty());
    // A key that is absent fails the same way.
    EXPECT_FALSE(p.GetBinary(QStringLiteral("Common"), QStringLiteral("Nothing"), data));
}

TEST(ProfileTest, StoredWordsReadAsThirtyTwoBits)
{
    TempProfile temp;
    CProfile &p = temp.Profile();
    p.WriteString(QStringLiteral("Common"), QStringLiteral("FDOW"), QStringLiteral("4294967295"));
    // 4294967295 is 0xFFFFFFFF, which as a 32-bit signed value is -1.
    EXPECT_EQ(p.GetInt(QStringLiteral("Common"), QStringLiteral("FDOW"), 0), -1);
    p.WriteInt(QStringLiteral("Common"), QStringLiteral("CB3"), 0xCBD8D0);
    // 0xCBD8D0 = 13359312 fits in 31 bits and reads back unchanged.
    EXPECT_EQ(p.GetInt(QStringLiteral("Common"), QStringLiteral("CB3"), 0), 0xCBD8D0);
}

TEST(ProfileTest, WriteIfUnsetKeepsTheUsersChoice)
{
    TempProfile temp;
    CProfile &p = temp.Profile();
    const QString common = QStringLiteral("Common");

    // A stored 0 is a user's choice and is kept.
    p.WriteInt(common, QStringLiteral("WD"), 0);
    // WriteIntIfUnset returns whether it wrote. With the flag set, any stored value, 0 included,
    // counts as set.
    EXPECT_FALSE(p.WriteIntIfUnset(common, QStringLiteral("WD"), 62, true));
    EXPECT_EQ(p.GetInt(common, QStringLiteral("WD"), -1), 0);
    // A missing value is written.
    EXPECT_TRUE(p.WriteIntIfUnset(common, QStringLiteral("FT"), 1, true));
    EXPECT_EQ(p.GetInt(common, QStringLiteral("FT"), -1), 1);
    // Without the flag the value is always written.
    EXPECT_TRUE(p.WriteIntIfUnset(common, QStringLiteral("WD"), 62, false));
    EXPECT_EQ(p.GetInt(common, QStringLiteral("WD"), -1), 62);

    // Text values: an empty text is set; the sentinel text itself counts as unset.
    p.WriteString(common, QStringLiteral("FR"), QString());
    // An empty stored text counts as set, so the default is not written and the empty text stays.
    EXPECT_FALSE(p.WriteStringIfUnset(common, QStringLiteral("FR"), QStringLiteral("[Page #]"), true));
    EXPECT_EQ(p.GetString(common, QStringLiteral("FR"), QStringLiteral("x")), QString());
    p.WriteString(common, QStringLiteral("FC"), QStringLiteral("0EEDBEEF"));
    // The sentinel text counts as unset, so it is replaced by the new value.
    EXPECT_TRUE(p.WriteStringIfUnset(common, QStringLiteral("FC"), QStringLiteral("[Page #]"), true));
    EXPECT_EQ(p.GetString(common, QStringLiteral("FC")), QStringLiteral("[Page #]"));
    // The sentinel comparison is case-sensitive.
    p.WriteString(common, QStringLiteral("FL"), QStringLiteral("0eedbeef"));
    // A lower-case copy of the sentinel is an ordinary value and is kept; HL is missing and so is
    // written.
    EXPECT_FALSE(p.WriteStringIfUnset(common, QStringLiteral("FL"), QStringLiteral("x"), true));
    EXPECT_TRUE(p.WriteStringIfUnset(common, QStringLiteral("HL"), QStringLiteral("x"), true));
}

TEST(ProfileTest, IndexShortcutsUseTheNameTable)
{
    TempProfile temp;
    // ConstName indices resolve through the name table to "Common" and "DD", so the text and index
    // forms reach the same key.
    WriteProfileInt(ConstName::Common, ConstName::DD, 45);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("DD"), 0), 45);
    EXPECT_EQ(GetProfileInt(ConstName::Common, ConstName::DD, 0), 45);
}

TEST(ProfileTest, PrintingSectionOfEachStyle)
{
    const struct
    {
        int style;
        const char *section;
    } cases[] = {
        {32, "Printing\\Details"},  {64, "Printing\\Memo"},  {257, "Printing\\Day"},
        {258, "Printing\\MDay"},    {259, "Printing\\Week"}, {260, "Printing\\Month"},
        {261, "Printing\\Year"},    {262, "Printing\\List"}, {0, "Printing\\Details"},
        {999, "Printing\\Details"},
    };
    // Each print style has its own subsection. 0 and 999, like 32, map to Details, which is the
    // fallback for styles without one.
    for (const auto &c : cases)
        EXPECT_EQ(GetPrintingSection(c.style), QString::fromLatin1(c.section)) << c.style;
}
