// CBackupDlg: Back Up. Proposes a date-stamped backup name beside this file's last backup,
// lets the person change it or browse, checks it on OK, and runs the backup.
#pragma once

#include "core/system/ResultCode.h"
#include "exchange/backup/BackupOperation.h"
#include "exchange/datafile/LeftOutItems.h"

#include <QDialog>

class CDataFile;
class QLineEdit;
class QPushButton;

class CBackupDlg : public QDialog
{
    Q_OBJECT

  public:
    CBackupDlg(CDataFile &file, const CBackupOperation::Lists &lists, QWidget *parent = nullptr);

    QString GetPath() const { return m_path; }
    QLineEdit *PathEdit() const { return m_edit; }
    QPushButton *BrowseButton() const { return m_browse; }

    void OnBrowse();
    void accept() override;
    // Runs the backup to the accepted path; its code (0 or an error the command reports). An
    // event or task that cannot be read is left out of it (GetLeftOut), the rest backed up.
    HRESULT DoBackup();
    const CLeftOutItems &GetLeftOut() const { return m_leftOut; }
    // A backup to `backupPath` that failed with `code`, told with the file it was to make;
    // nothing for success or a quiet code.
    static void ReportFailure(HRESULT code, const QString &backupPath, QWidget *owner);

  private:
    CDataFile &m_file;
    CBackupOperation::Lists m_lists;
    CLeftOutItems m_leftOut;
    QString m_path;
    // The folder of the proposed name: where a name typed without a folder goes.
    QString m_folder;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_browse = nullptr;
};

// Whether a file can be written at the path without touching what is there now: an existing
// file must be writable, a new one needs a writable folder. 0 or the reason as a code.
HRESULT CheckWritableTarget(const QString &path);
// What that check's code means for the file at the path, naming the file or its folder.
QString UnwritableTargetText(const QString &path, HRESULT code);
