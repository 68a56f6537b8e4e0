// Tests of the real program as a process: each in a throwaway home of its own (settings, data,
// the folder where copies find each other) on the offscreen platform, and any copy still
// running at the end killed.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

class ProgramHomeFixture : public testing::Test
{
  protected:
    ProgramHomeFixture()
    {
        const QString home = m_home.path();
        m_env.insert("HOME", home);
        m_env.insert("XDG_CONFIG_HOME", home + "/config");
        m_env.insert("XDG_DATA_HOME", home + "/data");
        m_env.insert("XDG_RUNTIME_DIR", home + "/run");
        m_env.insert("XDG_CACHE_HOME", home + "/cache");
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        QDir().mkpath(home + "/run");
        QFile::setPermissions(home + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~ProgramHomeFixture() override
    {
        for (QProcess *p : m_started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    std::vector<QProcess *> m_started; // owned; ended and deleted with the fixture
};
