// The progress window of a print job; Cancel is seen after the page being printed.
#include "output/print/PrintingDialog.h"

#include <QApplication>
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
    form->addRow(QStringLiteral("Page"), m_page);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { m_cancelled = true; });
}

void CPrintingDialog::Start(const QString &documentName, const QString &printerName, const QString &portText)
{
    m_cancelled = false;
    m_document->setText(documentName);
    m_printer->setText(printerName);
    m_port->setText(portText);
    m_page->clear();
    show();
    QApplication::processEvents();
}

void CPrintingDialog::SetPage(int page)
{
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
