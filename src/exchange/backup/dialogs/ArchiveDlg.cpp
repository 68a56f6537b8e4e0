// The Archive dialog.
#include "exchange/backup/dialogs/ArchiveDlg.h"

#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/document/MessagePort.h"
#include "core/storage/DataFile.h"
#include "core/system/Messages.h"
#include "core/system/OpenErrorMessage.h"
#include "core/system/Profile.h"
#include "editing/base/DialogSupport.h"
#include "editing/datafile/PasswordPromptPort.h"
#include "exchange/backup/ArchiveOperation.h"
#include "exchange/backup/BackupPaths.h"
#include "exchange/backup/dialogs/BackupDlg.h"
#include "exchange/backup/dialogs/BackupFileChooser.h"
#include "exchange/backup/dialogs/TargetFile.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

// Exactly 8 stored bytes are read back as the raw double a CDateTime holds. Anything else, such as
// a missing or damaged entry, gives today's date moved back one month by AddMonths, which is also
// given today's day of the month.
CDateTime CArchiveDlg::InitialCutOff(const QByteArray &stored, const CDateTime &today)
{
    if (stored.size() == 8) {
        double value;
        // memcpy copies the bytes into an aligned double instead of reading them in place; they
        // are taken in this machine's byte order.
        std::memcpy(&value, stored.constData(), 8);
        return CDateTime(value);
    }
    // Dropping the time of day makes the default cut-off start at midnight.
    CDateTime cutOff = today.DatePart();
    AddMonths(cutOff, today.GetDay(), -1);
    return cutOff;
}

// Builds the rows first, then fills them from the profile. Each per-file setting is keyed by the
// data file's creation time, not by its path.
CArchiveDlg::CArchiveDlg(CCalendarDocument &document, QWidget *parent) : QDialog(parent), m_document(document)
{
    setWindowTitle(QStringLiteral("Archive"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tessivo will now archive your items to:"), this));
    auto *row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("path"));
    m_edit->setMinimumWidth(380);
    auto *browse = new QPushButton(QStringLiteral("Bro&wse..."), this);
    row->addWidget(m_edit, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    auto *dateRow = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Archive items &older than:"), this);
    m_picker = new CDatePickerCtrl(this);
    m_picker->ApplyLocaleFormat();
    dateLabel->setBuddy(m_picker);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(m_picker);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    m_locked = new QCheckBox(QStringLiteral("Archive &locked items"), this);
    layout->addWidget(m_locked);
    layout->addWidget(MakeOkCancel(this));
    connect(browse, &QPushButton::clicked, this, &CArchiveDlg::OnBrowse);

    const CDataFile &file = document.GetDataFile();
    // The archive path is stored under this key plus 'a', and the cut-off under this key plus
    // 'ad'.
    const QString key = CBackupPaths::FileKey(file.GetCreationTime());
    const QString section = QLatin1String(CBackupPaths::ArchiveSection);
    const QString shown =
        GetProfileString(section, key + QLatin1Char('a'), CBackupPaths::DefaultArchivePath(file.GetPath()));
    m_edit->setText(shown);
    // A name typed later without a folder goes into the folder of this first shown path, with the
    // data file's own folder passed as the fallback.
    m_folder = CBackupPaths::FolderOf(shown, QFileInfo(file.GetPath()).absolutePath());
    QByteArray stored;
    GetProfileBinary(section, key + QStringLiteral("ad"), stored);
    m_picker->SetDateTime(InitialCutOff(stored, GetNow()));
    // Whether locked items go is one setting for the whole archive section, not one per data file,
    // and the box starts unchecked when nothing is stored.
    m_locked->setChecked(GetProfileInt(section, QLatin1String(CBackupPaths::ArchiveLockedName), 0) != 0);
    ApplyReadingOrder(this);
}

void CArchiveDlg::OnBrowse()
{
    // The chooser starts at the typed path resolved against m_folder. Its answer only replaces the
    // text, which accept then checks like typed input.
    CBackupFileChooser::Request request;
    request.title = QStringLiteral("Archive");
    request.filter = QStringLiteral("Tessivo Data File (*.qv0);;All Files (*)");
    request.defaultSuffix = QLatin1String(CBackupPaths::DataFileExtension);
    request.confirmOverwrite = false; // an archive is added to, and OK asks about anything else
    CBackupFileChooser::StartFrom(CBackupPaths::InFolder(m_edit->text(), m_folder), QString(),
                                  request.startFolder, request.startName);
    QString path;
    if (CBackupFileChooser::Choose(this, request, path))
        m_edit->setText(path);
}

// Checks run in order: path form, date, writability, what the existing file is, then consent. Each
// failure focuses the field at fault and keeps the dialog open; values are stored only once all
// checks pass.
void CArchiveDlg::accept()
{
    QString path;
    // CheckTarget fills `path` with the resolved name, using m_folder for a bare name, and is also
    // given the open data file's path.
    const CBackupPaths::Check check =
        CBackupPaths::CheckTarget(m_edit->text(), QLatin1String(CBackupPaths::DataFileExtension),
                                  m_document.GetDataFile().GetPath(), path, m_folder);
    if (check != CBackupPaths::Check::Ok) {
        m_edit->setFocus();
        ShowWarningText(CBackupPaths::CheckText(check, path), this);
        return;
    }
    CDateTime cutOff;
    // A picker that gives no date, or an invalid one, is refused before any file is looked at.
    if (!m_picker->GetDateTime(cutOff) || !cutOff.IsValid()) {
        m_picker->setFocus();
        ShowWarningText(QStringLiteral("Please specify a valid date."), this);
        return;
    }
    if (const HRESULT hr = CheckWritableTarget(path); hr != S_OK) {
        m_edit->setFocus();
        ShowErrorTextModal(UnwritableTargetText(path, hr), this);
        return;
    }
    // An archive grows run by run; a file that cannot take the items is named with what it is,
    // and replaced only when the person agrees.
    const CTargetFile::Finding existing = CTargetFile::Inspect(path);
    // A file that exists but cannot be opened gets its open error instead of a question.
    if (existing.kind == CTargetFile::Kind::Unreadable) {
        m_edit->setFocus();
        ReportOpenError(path, existing.code, this);
        return;
    }
    // An empty question means the file is archived into as it is, without asking.
    const QString question = CTargetFile::ArchiveQuestion(path, existing);
    if (!question.isEmpty() && ShowMessageBox(this, true, question, MessageIcon::Warning,
                                              MessageButtons::YesNo, 1) != MessageResult::Yes) {
        m_edit->setFocus();
        return;
    }
    // Getting here with a question means the answer was Yes, so replacing is requested exactly
    // when a question was shown.
    m_replaceExisting = !question.isEmpty();
    m_path = path;
    m_cutOff = cutOff;
    m_archiveLocked = m_locked->isChecked();
    QDialog::accept();
}

HRESULT CArchiveDlg::DoArchive()
{
    // Uses the values accept stored, so it only makes sense after the dialog was accepted; GetNow
    // gives the time of this run.
    CArchiveOperation::Request request{m_path, m_cutOff, GetNow(), m_archiveLocked, m_replaceExisting};
    QWidget *owner = parentWidget();
    // Any answer other than OK in the password prompt becomes QV_E_WRONG_PASSWORD for ArchiveItems
    // to act on.
    const auto askPassword = [owner](CDataFile &archive) -> HRESULT {
        CPasswordPromptPort prompt(owner);
        return prompt.PromptPassword(archive, archive.GetPath(), archive.GetTitle()) == MessageResult::Ok
                   ? S_OK
                   : QV_E_WRONG_PASSWORD;
    };
    request.askUnprotected = [owner](const QString &path) {
        // The wait cursor set before ArchiveItems is lifted for the question and pushed again
        // after it, so one override level is left for the restore that follows the run.
        QGuiApplication::restoreOverrideCursor();
        const int answer = ShowMessageBox(
            owner, true,
            QStringLiteral(
                "The archive '%1' has no password, while this calendar is protected by one: anyone "
                "who can read that file can read the items archived into it.\n\n"
                "Do you want to archive into it all the same?")
                .arg(QDir::toNativeSeparators(path)),
            MessageIcon::Warning, MessageButtons::YesNo, 1);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return answer == MessageResult::Yes;
    };
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const HRESULT hr = CArchiveOperation::ArchiveItems(m_document, request, askPassword);
    QGuiApplication::restoreOverrideCursor();
    return hr;
}

void CArchiveDlg::ReportFailure(HRESULT code, const QString &archivePath, QWidget *owner)
{
    ReportFailureWithLead(
        code, QStringLiteral("Archive into '%1' did not finish.").arg(QDir::toNativeSeparators(archivePath)),
        QStringLiteral("The items it did not move are still in the calendar."), owner);
}
