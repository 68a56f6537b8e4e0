// CChangeMappingDlg: chooses the program field a file column feeds.
#pragma once

#include <QDialog>

class QComboBox;

class CChangeMappingDlg : public QDialog
{
    Q_OBJECT
  public:
    CChangeMappingDlg(int kind, int current, const QString &fileField, QWidget *parent = nullptr);
    // The chosen field, -1 for none.
    int Field() const;
    QComboBox *Combo() const { return m_combo; }
    void accept() override;

  private:
    QComboBox *m_combo;
};
