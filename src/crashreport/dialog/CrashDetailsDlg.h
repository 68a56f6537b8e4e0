// CCrashDetailsDlg: the whole crash report, read-only in a fixed-pitch font, with
// "Copy to Clipboard" and "Close".
#pragma once

#include <QDialog>
#include <QFont>

class QPlainTextEdit;

class CCrashDetailsDlg : public QDialog
{
    Q_OBJECT

  public:
    CCrashDetailsDlg(const QString &productName, const QString &reportText, QWidget *parent = nullptr);

    QString ReportText() const;
    // Selects the whole report and puts it on the clipboard.
    void CopyToClipboard();

    // The report lines up in columns only in a fixed-pitch font: the face asked for, or the
    // system's fixed font, when the system resolves it to one it reports fixed-pitch, else the
    // first family it reports fixed-pitch (the face asked for when it reports none).
    static QFont ReportFont(qreal pointSize);

  private:
    QPlainTextEdit *m_text = nullptr;
};
