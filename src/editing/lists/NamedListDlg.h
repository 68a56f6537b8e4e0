// CNamedListDlg: the Master Category List and Location List dialogs over CNamedListEditor.
#pragma once

#include "editing/lists/NamedListEditor.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class CNamedListDlg : public QDialog
{
    Q_OBJECT
  public:
    // On a read-only file the list shows without anything that would change it.
    CNamedListDlg(CNamedListEditor::Kind kind, CCategoryListBase &list, IFixedObjectStore &file,
                  QWidget *parent = nullptr, bool readOnly = false);

    QLineEdit *GetEdit() const { return m_edit; }
    QListWidget *GetList() const { return m_list; }
    void OnAdd();
    void OnDelete();
    void OnReset();
    void accept() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Fill();
    void UpdateButtons();

    CNamedListEditor m_editor;
    CCategoryListBase &m_target;
    IFixedObjectStore &m_file;
    QLineEdit *m_edit = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_readOnly = false;
};
