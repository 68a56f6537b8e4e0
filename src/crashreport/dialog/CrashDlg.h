// CCrashDlg: tells the person that the program had to close, takes their description of
// what they were doing, shows the report on request ("click here.") and offers
// "Send Report..." or "Don't Send".
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

class CCrashDlg : public QDialog
{
    Q_OBJECT

  public:
    CCrashDlg(const QString &productName, const QString &reportText, QWidget *parent = nullptr);

    // The description typed in; kept when the dialog ends with "Send Report...".
    QString Description() const { return m_description; }

    // Opens the details dialog with the report, modally ("click here.").
    void ShowDetails();

    void accept() override;

  private:
    QString m_productName;
    QString m_reportText;
    QString m_description;
    QPlainTextEdit *m_edit = nullptr;
};
