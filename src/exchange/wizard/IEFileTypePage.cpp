// The wizard's file-type page.
#include "exchange/wizard/IEFileTypePage.h"

#include "core/system/Profile.h"
#include "exchange/datafile/ModuleImport.h"
#include "exchange/wizard/IEFileTypes.h"
#include "exchange/wizard/IESheet.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Lists the file types offered for the chosen direction and records the picked type's number in
// the sheet's choices. initializePage rebuilds the list and m_offered together from
// CIEFileTypes::Offered, so list row i stands for type m_offered[i], and selects the type
// remembered under "FI" for import or "FE" for export. The page is complete while a row is
// selected; double-clicking advances, or beeps when no row is current.
CIEFileTypePage::CIEFileTypePage(CIESheet &sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("fileTypes"));
    m_label->setBuddy(m_list);
    layout->addWidget(m_label);
    layout->addWidget(m_list);
    // Each change of row makes the wizard recheck isComplete, enabling or disabling Next.
    connect(m_list, &QListWidget::currentRowChanged, this, &QWizardPage::completeChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_list->currentRow() >= 0)
            wizard()->next();
        else
            QApplication::beep();
    });
}

void CIEFileTypePage::initializePage()
{
    const bool importing = m_sheet.Choices().importing;
    setTitle(importing ? QStringLiteral("Import a File") : QStringLiteral("Export to a File"));
    m_label->setText(importing ? QStringLiteral("&Select file type to import from:")
                               : QStringLiteral("&Create a file of type:"));
    m_offered = CIEFileTypes::Offered(importing, m_sheet.Ical().Available(), CModuleImport::Available());
    m_list->clear();
    for (const int index : m_offered)
        m_list->addItem(CIEFileTypes::At(index).text);
    const int remembered =
        GetProfileInt(QStringLiteral("ImpExp"), importing ? QStringLiteral("FI") : QStringLiteral("FE"), 0);
    m_list->setCurrentRow(CIEFileTypes::RowFor(remembered, m_offered));
    m_list->setFocus();
}

bool CIEFileTypePage::isComplete() const
{
    return m_list->currentRow() >= 0;
}

bool CIEFileTypePage::validatePage()
{
    const int row = m_list->currentRow();
    // Guards a row outside m_offered, which would index past the vector.
    if (row < 0 || row >= int(m_offered.size()))
        return false;
    m_sheet.Choices().typeIndex = m_offered[std::size_t(row)];
    return true;
}
