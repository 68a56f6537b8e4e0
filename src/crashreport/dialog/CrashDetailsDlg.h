// CCrashDetailsDlg: the whole crash report, read-only in a fixed-pitch font, with
// "Copy to Clipboard" and "Close".
#pragma once

#include <QDialog>

class QPlainTextEdit;

class CCrashDetailsDlg : public QDialog
{
    Q_OBJECT

  public:
    CCrashDetailsDlg(const QString &productName, const QString &reportText, QWidget *parent = nullptr);

    QString ReportText() const;
    // Selects the whole report and puts it on the clipboard.
    void CopyToClipboard();

  private:
    QPlainTextEdit *m_text = nullptr;
};
