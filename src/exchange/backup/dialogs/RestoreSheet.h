// CRestoreSheet: the Restore Backup wizard. The first page picks a backup (the last one made by
// default) and accepts only a file that is a backup; the second picks where it is restored
// (where that calendar was backed up from by default). RestoreBackupFile then copies it.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QWizard>
#include <QWizardPage>
#include <functional>

class CCipher;
class IPasswordPrompt;
class CRestoreSheet;
class QLineEdit;

class CRestoreSourcePage : public QWizardPage
{
    Q_OBJECT

  public:
    explicit CRestoreSourcePage(CRestoreSheet &sheet);
    QLineEdit *PathEdit() const { return m_edit; }
    void initializePage() override;
    bool validatePage() override;
    void OnBrowse();

  private:
    CRestoreSheet &m_sheet;
    QLineEdit *m_edit = nullptr;
    // The folder of the path shown at the start: where a name typed without a folder is looked for.
    QString m_folder;
};

class CRestoreDestPage : public QWizardPage
{
    Q_OBJECT

  public:
    explicit CRestoreDestPage(CRestoreSheet &sheet);
    QLineEdit *PathEdit() const { return m_edit; }
    void initializePage() override;
    bool validatePage() override;
    void OnBrowse();

  private:
    CRestoreSheet &m_sheet;
    QLineEdit *m_edit = nullptr;
    // The folder of the path shown at the start: where a name typed without a folder goes.
    QString m_folder;
};

class CRestoreSheet : public QWizard
{
    Q_OBJECT

  public:
    explicit CRestoreSheet(QWidget *parent = nullptr);

    CRestoreSourcePage *SourcePage() const { return m_source; }
    CRestoreDestPage *DestPage() const { return m_dest; }

    const QString &GetSourcePath() const { return m_sourcePath; }
    const QString &GetDestinationPath() const { return m_destPath; }
    const CDateTime &GetBackupCreationTime() const { return m_created; }

    // Copies the backup over the destination; `closeOpenFile` closes the open data file
    // first. 0 or the code the command reports.
    // `prompt` asks for the backup's password when `key` does not open it.
    HRESULT RestoreBackupFile(const std::function<void()> &closeOpenFile, const CCipher *key = nullptr,
                              IPasswordPrompt *prompt = nullptr);
    // Reports a code of the check or the restore: what is wrong with the backup, naming it, or
    // the code's own text.
    static void ReportFailure(HRESULT code, const QString &backupPath, QWidget *owner);

  private:
    friend class CRestoreSourcePage;
    friend class CRestoreDestPage;

    CRestoreSourcePage *m_source = nullptr;
    CRestoreDestPage *m_dest = nullptr;
    QString m_sourcePath;
    QString m_destPath;
    CDateTime m_created; // of the calendar the chosen backup was made from; 0 until accepted
};
