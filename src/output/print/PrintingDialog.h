// CPrintingDialog: the small window shown while pages print, with the document, the printer or
// file, the page number and Cancel.
#pragma once

#include "output/print/PrintJob.h"

#include <QDialog>

class QLabel;

class CPrintingDialog : public QDialog, public IPrintProgress
{
  public:
    explicit CPrintingDialog(QWidget *parent = nullptr);

    void Start(const QString &documentName, const QString &printerName, const QString &portText) override;
    void SetPage(int page) override;
    bool IsCancelled() override;
    void Finish() override;

  private:
    QLabel *m_document = nullptr;
    QLabel *m_printer = nullptr;
    QLabel *m_port = nullptr;
    QLabel *m_page = nullptr;
    bool m_cancelled = false;
};
