// The progress window of a print job; Cancel is seen after the page being printed.
#include "output/print/PrintingDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CPrintingDialog::CPrintingDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Printing"));
    // The window it prints from takes no input while pages print, so that nothing it offers
    // (closing the file, opening another) pulls the calendar away under the job; Cancel and
    // the program's other windows stay at hand.
    setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_document = new QLabel(this);
    m_printer = new QLabel(this);
    m_port = new QLabel(this);
    m_page = new QLabel(this);
    form->addRow(QStringLiteral("Printing"), m_document);
    form->addRow(QStringLiteral("on the"), m_printer);
    form->addRow(QString(), m_port);
    m_pageLabel = new QLabel(QStringLiteral("Page"), this);
    form->addRow(m_pageLabel, m_page);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    // Wide enough for its title and a file name beside the labels.
    setMinimumWidth(320);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { Cancel(); });
}

void CPrintingDialog::Start(const QString &documentName, const QString &printerName, const QString &portText)
{
    m_document->setText(documentName);
    m_printer->setText(printerName);
    m_port->setText(portText);
    if (isVisible())
        return;
    // Until the first page prints, the pages are being counted.
    m_pageLabel->clear();
    m_page->setText(CountingText());
    show();
    // In front and taking the keys, so that Escape reaches it at once as Cancel.
    raise();
    activateWindow();
    QApplication::processEvents();
}

QString CPrintingDialog::CountingText()
{
    return QStringLiteral("Counting pages...");
}

void CPrintingDialog::SetPage(int page)
{
    m_pageLabel->setText(QStringLiteral("Page"));
    m_page->setText(QString::number(page));
    QApplication::processEvents();
}

bool CPrintingDialog::IsCancelled()
{
    // Lets the Cancel button be pressed between pages.
    QApplication::processEvents();
    return m_cancelled;
}

void CPrintingDialog::Finish()
{
    hide();
}

void CPrintingDialog::Cancel()
{
    // The page being printed is finished; the window goes with the job, so the window it
    // blocks takes no input before the job has let go of the calendar and the file.
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

void CPrintingDialog::done(int)
{
    Cancel();
}

void CPrintingDialog::closeEvent(QCloseEvent *event)
{
    Cancel();
    event->ignore();
}
