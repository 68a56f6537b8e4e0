// CImportLogDlg: the records an import did not take, one line each.
#pragma once

#include <QDialog>

class CImportLog;
class QListWidget;

class CImportLogDlg : public QDialog
{
    Q_OBJECT
  public:
    explicit CImportLogDlg(const CImportLog &log, QWidget *parent = nullptr);
    QListWidget *List() const { return m_list; }

  private:
    QListWidget *m_list;
};
