// The start script's -quit: handed straight to the program already built, with no set-up and no
// build before it, in each spelling the program takes; other arguments still go through both.
#include "TestPaths.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ScriptSource()
{
    return QStringLiteral(TESSIVO_TEST_DATA_DIR "/../../scripts/run.sh");
}

// A copy of the script in a folder of its own, with a set-up step and a program that only write
// down that they ran and with what.
class RunScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir root(m_dir.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("scripts")));
        ASSERT_TRUE(QFile::copy(ScriptSource(), Path("scripts/run.sh")));
        Write("scripts/setup.sh", "echo ran >> \"$(dirname \"$0\")/../setup-ran\"\nexit 1\n");
    }

    QString Path(const char *relative) const { return m_dir.filePath(QString::fromUtf8(relative)); }

    void Write(const char *relative, const char *text)
    {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    void BuildProgram()
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("build/src/shell")));
        Write("build/src/shell/tessivo", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/../../../program-args\"\n");
    }

    int Run(const QStringList &args, QString *errors = nullptr)
    {
        QProcess script;
        script.start(QStringLiteral("bash"), QStringList{Path("scripts/run.sh")} + args);
        script.closeWriteChannel();
        if (!script.waitForFinished(30000))
            return -1;
        if (errors)
            *errors = QString::fromUtf8(script.readAllStandardError());
        return script.exitCode();
    }

    QString Read(const char *relative) const
    {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    QTemporaryDir m_dir;
};

TEST_F(RunScriptTest, QuitGoesToTheBuiltProgramWithoutSetUpOrBuild)
{
    BuildProgram();
    for (const char *word : {"-quit", "--quit", "/quit", "-QUIT"}) {
        SCOPED_TRACE(word);
        QFile::remove(Path("program-args"));
        EXPECT_EQ(Run({QString::fromUtf8(word)}), 0);
        EXPECT_EQ(Read("program-args"), QString::fromUtf8(word));
        EXPECT_FALSE(QFile::exists(Path("setup-ran")));
    }
}

TEST_F(RunScriptTest, QuitWithNothingBuiltSaysSoAndEnds)
{
    QString errors;
    EXPECT_EQ(Run({QStringLiteral("-quit")}, &errors), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("not built"))) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(Path("setup-ran")));
}

// Anything else is a start: set-up comes first (here it fails, which ends the script).
TEST_F(RunScriptTest, OtherArgumentsStillSetUpFirst)
{
    BuildProgram();
    for (const QStringList &args : {QStringList{QStringLiteral("-quit"), QStringLiteral("x.qv0")},
                                    QStringList{QStringLiteral("quit")}, QStringList{}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QFile::remove(Path("setup-ran"));
        EXPECT_NE(Run(args), 0);
        EXPECT_TRUE(QFile::exists(Path("setup-ran")));
        EXPECT_FALSE(QFile::exists(Path("program-args")));
    }
}

} // namespace
