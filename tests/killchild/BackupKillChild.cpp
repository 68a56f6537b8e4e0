// The child the backup kill test stops at random points: runs one backup, restore or archive
// on files the parent prepared, or the calendar's read-write open that follows a killed archive.
// It says "go" when ready, starts the operation when the parent answers with a line, and ends
// with "done <result> <microseconds the operation took>", so that the parent knows how long
// this operation lasts and whether a kill came before its end.
//   tessivo_backup_killchild backup|restore|archive|open <source> <target> <settings.ini> <password>
#include "core/document/CalendarDocument.h"
#include "core/storage/Cipher.h"
#include "core/storage/DataFile.h"
#include "core/system/Profile.h"
#include "exchange/backup/ArchiveOperation.h"
#include "exchange/backup/BackupOperation.h"
#include "exchange/backup/RestoreOperation.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    const QString op = args[1], source = args[2], target = args[3], password = args[5];
    CProfile::UseIniFile(args[4]);
    std::chrono::steady_clock::time_point started;
    const auto go = [&started] {
        std::fputs("go\n", stdout);
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof(line), stdin))
            std::exit(3);
        started = std::chrono::steady_clock::now();
    };
    HRESULT hr = S_OK;
    if (op == QLatin1String("backup")) {
        CDataFile file;
        hr = file.Open(source, false);
        if (hr == S_OK)
            hr = file.Validate();
        if (hr == S_OK)
            hr = file.CheckPassword(password);
        if (hr == S_OK) {
            go();
            hr = CBackupOperation::BackupDataFile(target, file, {}, CDateTime(2024, 7, 1, 12, 0));
        }
    } else if (op == QLatin1String("restore")) {
        // The key of the calendar the backup was made from, as the program passes it.
        CDataFile backup;
        hr = backup.Open(source, true);
        if (hr == S_OK)
            hr = backup.Validate();
        if (hr == S_OK)
            hr = backup.CheckPassword(password);
        const std::unique_ptr<CCipher> key = hr == S_OK ? backup.GetKey() : nullptr;
        backup.Close();
        go();
        if (hr == S_OK)
            hr = CRestoreOperation::RestoreBackupFile(source, target, {}, key.get());
    } else if (op == QLatin1String("archive")) {
        CCalendarDocument document;
        hr = document.OpenCalendarFile(source, password, nullptr, false);
        if (hr == S_OK) {
            go();
            hr = CArchiveOperation::ArchiveItems(
                document, {target, CDateTime(2024, 6, 1), CDateTime(2024, 6, 15), false, false, {}});
        }
        document.CloseCalendarFile();
    } else if (op == QLatin1String("open")) {
        // The calendar's next read-write open, which finishes an archive run that was stopped.
        CCalendarDocument document;
        go();
        hr = document.OpenCalendarFile(source, password, nullptr, false);
        document.CloseCalendarFile();
    } else {
        return 2;
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::printf("done %08x %lld\n", unsigned(hr), static_cast<long long>(took.count()));
    std::fflush(stdout);
    return hr == S_OK ? 0 : 1;
}
