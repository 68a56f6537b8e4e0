// CPrintingDialog: the small window shown while pages are counted and printed, with the
// document, the printer or file, the page number (or that pages are being counted) and Cancel.
#pragma once

#include "output/print/PrintJob.h"

#include <QDialog>

class QLabel;
class QPushButton;

class CPrintingDialog : public QDialog, public IPrintProgress
{
  public:
    explicit CPrintingDialog(QWidget *parent = nullptr);

    // What the window shows while the pages are counted, before the first prints.
    static QString CountingText();

    void Start(const QString &documentName, const QString &printerName, const QString &portText) override;
    void SetPage(int page) override;
    bool IsCancelled() override;
    void Finish() override;

    // Every way of ending the window (Escape, the program's own ending of what is up) stops the
    // job as Cancel does; the window stays until the job has ended.
    void done(int result) override;

  protected:
    // The window manager's close box too.
    void closeEvent(QCloseEvent *event) override;

  private:
    void Cancel();

    QLabel *m_document = nullptr;
    QLabel *m_printer = nullptr;
    QLabel *m_port = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_page = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
};
