// The messages of a data file that cannot be opened.
#include "core/system/OpenErrorMessage.h"

#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The header that says how the rest of a data file is laid out: a file shorter than it was cut
// off inside it.
constexpr qint64 kHeaderBytes = 2048;

// What is wrong with the file, as a person would put it.
enum class Trouble
{
    Missing,
    Folder,
    NoRead,
    NoWrite,
    InUse,
    Empty,
    NotADataFile,
    Backup,
    Newer,
    Older,
    ConversionCut,
    DamagedHeader,
    Damaged,
    DiskFull,
    Device,
    Memory,
    Other
};

// constexpr, so the wrapped system codes can serve as case labels in TroubleOf.
constexpr HRESULT System(std::uint32_t code)
{
    return HresultFromSystem(code);
}

// Maps a failed open to what a person would be told. The order matters: a folder wins over any
// code, then a missing file or path, then an empty file, and only then the code itself.
Trouble TroubleOf(const QFileInfo &file, HRESULT code)
{
    // The file's own state first: the codes of a folder or an empty file say less than it does.
    if (file.isDir())
        return Trouble::Folder;
    if (code == System(SystemError::FileNotFound) || code == System(SystemError::PathNotFound) ||
        !file.exists())
        return Trouble::Missing;
    // Tested only after existence, so an empty file is told as empty whatever code its open gave.
    if (file.size() == 0)
        return Trouble::Empty;
    switch (code) {
    case System(SystemError::AccessDenied):
        // Access denied on a file that can still be read means the open failed for want of write
        // access.
        return file.isReadable() ? Trouble::NoWrite : Trouble::NoRead;
    case System(SystemError::SharingViolation):
    case System(SystemError::LockViolation):
        return Trouble::InUse;
    case QV_E_UNEXPECTED_DATA_FORMAT:
    case QV_E_UNEXPECTED_FILE_FORMAT:
        return Trouble::NotADataFile;
    case QV_E_BACKUP_FILE:
        return Trouble::Backup;
    case QV_E_NEWER_VERSION:
        return Trouble::Newer;
    case QV_E_BAD_VERSION:
        return Trouble::Older;
    case QV_E_CONVERT_FAILED:
        return Trouble::ConversionCut;
    case QV_E_DECIPHER_CHECK:
    case QV_E_CORRUPT_CONTACT:
        return Trouble::DamagedHeader;
    case QV_E_BAD_BLOCK:
        // A bad block inside the first 2048 bytes counts as a damaged header. Example: with a
        // 1000-byte file, 1000 < 2048 gives DamagedHeader, while a 50000-byte file gives Damaged.
        return file.size() < kHeaderBytes ? Trouble::DamagedHeader : Trouble::Damaged;
    case QV_E_INTERNAL: // what the file holds does not read as what it should be
    case QV_E_BAD_DATA_TYPE:
    case QV_E_NO_ENTRY:
    case QV_E_29:
    case QV_E_2A:
    case QV_E_DAMAGED:
    case QV_E_CORRUPT:
        return Trouble::Damaged;
    case System(SystemError::DiskFull):
        return Trouble::DiskFull;
    case System(SystemError::IoDevice):
    case System(SystemError::HandleEof):
    case QV_E_2D: // the disk did not take what was written
        return Trouble::Device;
    case E_OUT_OF_MEMORY:
    case System(SystemError::NotEnoughMemory):
        return Trouble::Memory;
    default:
        // Any code not listed, own or system, gets the generic text.
        return Trouble::Other;
    }
}

// What happened, with the file named (%1), and what to do.
const char *TextOf(Trouble trouble)
{
    // Each text holds one %1, which MakeOpenErrorMessage fills with the file path.
    switch (trouble) {
    case Trouble::Missing:
        return "Tessivo cannot find the data file '%1'.\n\n"
               "It may have been moved, renamed or deleted, or it may be on a drive that is not connected. "
               "Open it from where it is now with File > Open, or bring the calendar back from a backup with "
               "File > Restore Backup.";
    case Trouble::Folder:
        return "'%1' is a folder, not a data file.\n\n"
               "Choose a data file (its name ends in .qv0) with File > Open.";
    case Trouble::NoRead:
        return "You do not have permission to open the data file '%1'.\n\n"
               "Ask the file's owner to give you access to it, or open another data file with File > Open.";
    case Trouble::NoWrite:
        return "You do not have permission to change the data file '%1'.\n\n"
               "Open it read-only (File > Open, with \"Open as read-only\" checked), or ask the file's owner "
               "to let you change it.";
    case Trouble::InUse:
        return "The data file '%1' is in use: another user or another program is changing it.\n\n"
               "Close it there and open it again, or open it read-only (File > Open, with \"Open as "
               "read-only\" checked).";
    case Trouble::Empty:
        return "The data file '%1' is empty: it holds no calendar at all.\n\n"
               "It may not have been written completely, for example when the disk was full. Bring the "
               "calendar back from a backup with File > Restore Backup, or open another data file with "
               "File > Open.";
    case Trouble::NotADataFile:
        return "The file '%1' is not a Tessivo data file.\n\n"
               "Open a data file (its name ends in .qv0) with File > Open. Events and tasks of other "
               "calendar programs come in through File > Import and Export.";
    case Trouble::Backup:
        return "The file '%1' is a backup, which is not opened as a data file.\n\n"
               "Bring the calendar in it back with File > Restore Backup.";
    case Trouble::Newer:
        return "The data file '%1' was made by a newer version of Tessivo, which this version cannot "
               "read.\n\n"
               "Open it with the newer version, or open another data file with File > Open.";
    case Trouble::Older:
        return "The data file '%1' is in the format of an older version of Tessivo, which this version "
               "reads only after converting it.\n\n"
               "Open it again, not read-only, and agree to convert it (a copy of the old file is kept), or "
               "open another data file with File > Open.";
    case Trouble::ConversionCut:
        return "Converting the data file '%1' to the new format stopped before it was finished, so the "
               "file may be incomplete.\n\n"
               "The copy of the old file kept beside it (its name ends in \"_saved\") can be converted "
               "again, or bring the calendar back from a backup with File > Restore Backup.";
    case Trouble::DamagedHeader:
        return "The data file '%1' is damaged: its header, which describes the rest of the file, cannot "
               "be read.\n\n"
               "Bring the calendar back from a backup with File > Restore Backup, or open another data "
               "file with File > Open.";
    case Trouble::Damaged:
        return "The data file '%1' is damaged: parts of it that hold the calendar cannot be read.\n\n"
               "Bring the calendar back from a backup with File > Restore Backup, or open another data "
               "file with File > Open.";
    case Trouble::DiskFull:
        return "There is not enough space on the disk to open the data file '%1'.\n\n"
               "Make room on the disk, then open the file again.";
    case Trouble::Device:
        return "The data file '%1' could not be read because of a fault of the disk or drive it is on.\n\n"
               "Check that the drive is connected and working and open the file again; if it still fails, "
               "bring the calendar back from a backup with File > Restore Backup.";
    case Trouble::Memory:
        return "There is not enough memory to open the data file '%1'.\n\n"
               "Close other programs, then open the file again.";
    case Trouble::Other:
        break;
    }
    // Reached for Trouble::Other and for any value the switch does not return from.
    return "The data file '%1' could not be opened.\n\n"
           "Open it again; if it still cannot be opened, bring the calendar back from a backup with "
           "File > Restore Backup, or open another data file with File > Open.";
}

} // namespace

// Builds the text and the details of a failed open; ReportOpenError shows the result. An empty
// text means there is nothing to report.
OpenErrorMessage MakeOpenErrorMessage(const QString &path, HRESULT code)
{
    OpenErrorMessage message;
    // The quiet results and the silent codes (a password prompt that was cancelled among them)
    // are no failure a person has to be told about.
    if (code == S_OK || code == S_FALSE || IsQuietCode(code) || code == QV_E_QUIET_0B ||
        code == QV_E_QUIET_17 || code == QV_E_WRONG_PASSWORD)
        return message;
    // The path in the messages uses the platform's separators; the QFileInfo checks use the path
    // as given.
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo file(path);
    message.text = QString::fromUtf8(TextOf(TroubleOf(file, code))).arg(shown);
    // The code is written in upper-case hexadecimal, padded with zeros to eight digits. For
    // example, 0x1F shows as "0000001F".
    message.details =
        QStringLiteral("File: %1\nResult code: 0x%2")
            .arg(shown, QString::number(code, 16).toUpper().rightJustified(8, QLatin1Char('0')));
    // KnownCodeText rather than ErrorCodeToText, so building the details neither beeps nor repeats
    // the unknown-error text; a code without a text adds no line.
    const QString meaning = KnownCodeText(code);
    if (!meaning.isEmpty())
        message.details += QLatin1Char('\n') + meaning;
    message.details += QStringLiteral("\n\nSupport: %1").arg(GetConstString(ConstName::SupportAddress));
    return message;
}

HRESULT ReportOpenError(const QString &path, HRESULT code, QObject *owner)
{
    const OpenErrorMessage message = MakeOpenErrorMessage(path, code);
    // The box holds the reminder windows, and `details` shows on request; the code is returned
    // either way.
    if (!message.text.isEmpty())
        ShowErrorTextModal(message.text, owner, true, message.details);
    return code;
}
