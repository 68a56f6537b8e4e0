// CImportLogDlg: the records or items an import did not take, one line each.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

class CImportLogDlg : public QDialog
{
    Q_OBJECT
  public:
    // One list line per record or item not imported.
    explicit CImportLogDlg(const QStringList &lines, QWidget *parent = nullptr);
    QListWidget *List() const { return m_list; }

  private:
    QListWidget *m_list;
};
