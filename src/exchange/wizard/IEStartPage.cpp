// The wizard's start page.
#include "exchange/wizard/IEStartPage.h"

#include "core/document/CalendarDocument.h"
#include "core/system/Profile.h"
#include "exchange/wizard/IESheet.h"

#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CIEStartPage::CIEStartPage(CIESheet &sheet) : m_sheet(sheet)
{
    setTitle(QStringLiteral("Import and Export Wizard"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Choose an action to perform:"), this);
    layout->addWidget(label);
    m_import = new QRadioButton(QStringLiteral("&Import a file"), this);
    m_export = new QRadioButton(QStringLiteral("&Export to a file"), this);
    label->setBuddy(m_import);
    m_import->setObjectName(QStringLiteral("import"));
    m_export->setObjectName(QStringLiteral("export"));
    layout->addWidget(m_import);
    layout->addWidget(m_export);
    layout->addStretch();
    // A double click on a choice takes it and goes on, as Next does.
    m_import->installEventFilter(this);
    m_export->installEventFilter(this);
    // The wizard takes this page's caption whenever the page shows: Back to it as well, though a
    // page is initialised only on the way forward.
    connect(&sheet, &QWizard::currentIdChanged, this, [this] {
        if (m_sheet.currentPage() == this)
            m_sheet.setWindowTitle(QStringLiteral("Import and Export Wizard"));
    });
}

bool CIEStartPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == m_import || watched == m_export)) {
        auto *button = static_cast<QRadioButton *>(watched);
        if (button->isEnabled()) {
            button->setChecked(true);
            if (wizard())
                wizard()->next();
            return true;
        }
    }
    return QWizardPage::eventFilter(watched, event);
}

void CIEStartPage::initializePage()
{
    const bool readOnly = m_sheet.Document().IsReadOnly();
    const bool importing = GetProfileInt(QStringLiteral("ImpExp"), QStringLiteral("OP"), 1) != 0 && !readOnly;
    m_import->setEnabled(!readOnly); // a read-only file takes nothing in
    m_import->setChecked(importing);
    m_export->setChecked(!importing);
}

bool CIEStartPage::validatePage()
{
    m_sheet.Choices().importing = m_import->isChecked();
    m_sheet.setWindowTitle(m_import->isChecked() ? QStringLiteral("Import a File")
                                                 : QStringLiteral("Export to a File"));
    return true;
}
