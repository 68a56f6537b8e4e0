/*
 * Checks small id and text helpers. MakeUniqueId gives distinct upper-case GUID texts without
 * braces. MakeTimeBasedId joins a compact timestamp, a counter that rises by one per call and the
 * host name. FormatPercent appends a percent sign, negative values included.
 */
#include "core/system/SystemUtilities.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>

TEST(SystemUtilitiesTest, UniqueIdsAreBracelessUpperCaseGuids)
{
    const QRegularExpression guid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString a = MakeUniqueId();
    const QString b = MakeUniqueId();
    EXPECT_TRUE(guid.match(a).hasMatch()) << qPrintable(a);
    EXPECT_TRUE(guid.match(b).hasMatch()) << qPrintable(b);
    EXPECT_NE(a, b);
}

TEST(SystemUtilitiesTest, TimeBasedIdsCountUp)
{
    const QDateTime at(QDate(2024, 3, 9), QTime(7, 5, 1));
    const QString first = MakeTimeBasedId(at);
    const QString second = MakeTimeBasedId(at);
    // Group 1 is the counter and group 2 the host name that follow the timestamp.
    const QRegularExpression form(QStringLiteral("^20240309T070501-(\\d+)@(.*)$"));
    const auto m1 = form.match(first);
    const auto m2 = form.match(second);
    ASSERT_TRUE(m1.hasMatch()) << qPrintable(first);
    ASSERT_TRUE(m2.hasMatch()) << qPrintable(second);
    // Both ids share one timestamp, so only the counter, one higher on the second call, keeps them
    // apart.
    EXPECT_EQ(m2.captured(1).toInt(), m1.captured(1).toInt() + 1);
    EXPECT_EQ(m1.captured(2), QSysInfo::machineHostName());
}

TEST(SystemUtilitiesTest, PercentText)
{
    EXPECT_EQ(FormatPercent(50), QStringLiteral("50%"));
    EXPECT_EQ(FormatPercent(-5), QStringLiteral("-5%"));
}
