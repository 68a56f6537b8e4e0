// File identity: every spelling of one file is that file; two different files, or a file and a
// path that names nothing, never are.
#include "core/storage/SameFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(SameFileTest, SpellingsLinksAndMissingFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("calendar.qv0");
    const QString other = dir.filePath("other.qv0");
    for (const QString &path : {file, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.qv0")));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("hard.qv0")).constData()), 0);
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    const struct
    {
        QString a, b;
        bool same;
    } cases[] = {
        {file, file, true},
        {file, dir.path() + "/./sub/../calendar.qv0", true},
        {file, "calendar.qv0", true}, // relative to the current folder
        {file, dir.filePath("link.qv0"), true},
        {file, dir.filePath("hard.qv0"), true},
        {file, other, false},
        {file, dir.filePath("missing.qv0"), false},
        {dir.filePath("missing.qv0"), dir.path() + "/sub/../missing.qv0", true}, // one new file, two spellings
        {dir.filePath("missing.qv0"), dir.filePath("missing2.qv0"), false},
        {file, QString(), false},
        {QString(), QString(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a.toStdString() << " / " << c.b.toStdString();
        EXPECT_EQ(IsSameFile(c.b, c.a), c.same) << c.b.toStdString() << " / " << c.a.toStdString();
    }
    QDir::setCurrent(cwd);
}
