// CRenameDataFileDlg: Rename. The calendar name (at most 127 characters) beside the file's
// path; the caller reads the name after OK.
#pragma once

#include <QDialog>

class QLineEdit;

class CRenameDataFileDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CRenameDataFileDlg(QWidget *parent = nullptr);

    QString GetName() const { return m_name; }
    void SetName(const QString &name);
    void SetFilePath(const QString &path);

    void accept() override;

  private:
    QString m_name;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_fileEdit = nullptr;
};
