// Replays the inputs kept for a fuzz target under tests/data/<folder>: its seed and every input
// that once broke a reader must now run without breaking a rule.
#pragma once

#include "common/TestData.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>

inline void ReplayKeptFuzzInputs(const char *folder, const char *(*run)(const std::uint8_t *, std::size_t))
{
    const QDir dir(TestDataPath(QString::fromLatin1(folder)));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    EXPECT_TRUE(names.contains(QStringLiteral("seed"))) << folder << ": no seed kept";
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        const char *problem =
            run(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        EXPECT_EQ(problem, nullptr) << folder << "/" << name.toStdString() << ": " << problem;
    }
}
