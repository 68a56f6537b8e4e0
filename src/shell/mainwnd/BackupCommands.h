// CBackupCommands: the File menu's Back Up, Restore Backup and Archive commands of the main
// window: the read-only and someone-else-connected messages, the dialogs, the operations and
// what the window does afterwards. Tests run the real dialogs through a replaceable runner.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>
#include <functional>

class CCalendarDocument;
class CDataFileCommands;
class QDialog;
class QWidget;

class CBackupCommands
{
  public:
    // Runs a dialog modally and returns its result; tests fill the fields and accept instead.
    using DialogRunner = std::function<int(QDialog &dialog)>;

    // `changed` refreshes the views and the title after the open file or its items changed.
    CBackupCommands(CCalendarDocument &document, CDataFileCommands &fileCommands,
                    std::function<void()> changed, QWidget *parent);

    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void OnBackUp();
    // The Back Up dialog over `parent` and the backup: S_OK, QV_E_CANCELLED when the person
    // cancelled, or the failure, already told with the backup's name. The file must be open and
    // writable.
    HRESULT BackUp(QWidget *parent);
    void OnRestoreBackup();
    void OnArchive();

    // Whether the menu offers the command: Back Up and Archive with a data file open (a
    // read-only one says why it cannot), Restore Backup unless the open file is read-only.
    static bool IsEnabled(int id, bool open, bool readOnly);

  private:
    int Run(QDialog &dialog);

    CCalendarDocument &m_document;
    CDataFileCommands &m_fileCommands;
    std::function<void()> m_changed;
    QWidget *m_parent;
    DialogRunner m_runDialog;
};
