// Replays the inputs kept for the delimited import fuzz target (its seeds, and inputs that once
// broke the import): every record read must be accounted for.
#include "common/TempProfile.h"
#include "common/TestData.h"
#include "fuzz/CsvFuzzInput.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(CsvFuzzReplay, KeptInputsImportCleanly)
{
    TempProfile profile;
    const QByteArray seed = CsvFuzz::Seed();
    EXPECT_EQ(
        CsvFuzz::RunInput(reinterpret_cast<const std::uint8_t *>(seed.constData()), std::size_t(seed.size())),
        nullptr);
    const QDir folder(TestDataPath("fuzz-csv"));
    const QStringList names = folder.entryList(QDir::Files);
    EXPECT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const char *problem = CsvFuzz::RunInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                std::size_t(bytes.size()));
        EXPECT_EQ(problem, nullptr) << name.toStdString() << ": " << (problem ? problem : "");
    }
}
