// CArchiveDlg: Archive. The archive file (remembered per data file), the cut-off date
// (remembered, else today less one month) and whether locked items go too; runs the archive.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QDialog>

class CCalendarDocument;
class CDatePickerCtrl;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CArchiveDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CArchiveDlg(CCalendarDocument &document, QWidget *parent = nullptr);

    QString GetPath() const { return m_path; }
    CDateTime GetCutOff() const { return m_cutOff; }
    bool GetArchiveLocked() const { return m_archiveLocked; }
    QLineEdit *PathEdit() const { return m_edit; }
    CDatePickerCtrl *DatePicker() const { return m_picker; }
    QCheckBox *LockedBox() const { return m_locked; }

    // The cut-off a dialog starts with: the remembered 8-byte value, else today less a month
    // (the same day, or the month's last).
    static CDateTime InitialCutOff(const QByteArray &stored, const CDateTime &today);

    void OnBrowse();
    void accept() override;
    HRESULT DoArchive();
    // A run that failed: names the archive, says why, and that what was not moved stays.
    static void ReportFailure(HRESULT code, const QString &archivePath, QWidget *owner);

  private:
    CCalendarDocument &m_document;
    QString m_path;
    // The folder of the archive shown at the start: where a name typed without a folder goes.
    QString m_folder;
    CDateTime m_cutOff;
    bool m_archiveLocked = false;
    bool m_replaceExisting = false;
    QLineEdit *m_edit = nullptr;
    CDatePickerCtrl *m_picker = nullptr;
    QCheckBox *m_locked = nullptr;
};
