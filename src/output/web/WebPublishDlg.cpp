// The Save as Web Page dialog.
#include "output/web/WebPublishDlg.h"

#include "core/document/CalendarDocument.h"
#include "core/storage/SameFile.h"
#include "core/system/Messages.h"
#include "output/web/WebPublisher.h"
#include "output/web/pages/WebColorsPage.h"
#include "output/web/pages/WebGeneralPage.h"
#include "output/web/pages/WebHtmlPage.h"
#include "output/web/pages/WebItemsPage.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

CWebPublishDlg::CWebPublishDlg(CCalendarDocument &document, const CDateTime &initialDate, QWidget *parent)
    : CSheetHostDlg(new CPropertySheetBase, parent), m_document(document)
{
    setObjectName(QStringLiteral("webPublishDialog"));
    if (document.IsOpen())
        m_loadResult = m_options.LoadFromDataFile(document.GetDataFile());
    m_general =
        new CWebGeneralPage(m_options, document.IsOpen() ? &document.GetDataFile() : nullptr, initialDate);
    m_colors = new CWebColorsPage(m_options);
    m_items = new CWebItemsPage(m_options, &document);
    m_html = new CWebHtmlPage(m_options);
    for (CPropertyPage *page : std::initializer_list<CPropertyPage *>{m_general, m_colors, m_items, m_html})
        m_sheet->AddPage(page);
    // The preview follows the font chosen on the HTML page.
    connect(m_html, &CWebHtmlPage::fontChanged, this, [this] {
        m_colors->SetPreviewFont(m_html->FontFace(), m_html->FontBold(), m_html->FontItalic());
    });
    Create();
    setWindowTitle(QStringLiteral("Save as Web Page"));
}

CWebPublishDlg::~CWebPublishDlg() = default;

void CWebPublishDlg::BackToFileName()
{
    m_sheet->SetActivePage(0);
    m_general->fileName->setFocus();
}

void CWebPublishDlg::accept()
{
    if (CPropertyPage *page = m_sheet->GetActivePage(); page && !page->OnKillActive())
        return;
    // The name is checked even when the General page was never left.
    if (m_sheet->GetActivePage() != m_general && !m_general->Validate()) {
        m_sheet->SetActivePage(0);
        return;
    }
    const QString path = m_general->OutputPath();
    // Linux opens files without sharing rules: the data file is kept from being written over by
    // comparing what the two paths name on disk.
    if (IsSameFile(path, m_document.GetDataFile().GetPath())) {
        ShowWarningText(QStringLiteral("%1 is the open data file. Please choose another file name.")
                            .arg(QDir::toNativeSeparators(path)),
                        this);
        BackToFileName();
        return;
    }
    if (QFileInfo(path).isFile()) {
        const QString full = QFileInfo(path).absoluteFilePath();
        const int answer = ShowMessageBox(
            this, true,
            QStringLiteral("%1 already exists!\nDo you want to replace it and other files in that directory?")
                .arg(QDir::toNativeSeparators(full.isEmpty() ? path : full)),
            MessageIcon::Warning, MessageButtons::YesNo);
        if (answer != MessageResult::Yes) {
            BackToFileName();
            return;
        }
    } else {
        // A folder typed that is not there yet is made: the pages go into it.
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            ShowErrorText(
                QStringLiteral("%1 cannot be created: the folder %2 does not exist and cannot be made.")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)),
                this);
            BackToFileName();
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            ShowErrorText(QStringLiteral("%1 cannot be created:\n%2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()),
                          this);
            BackToFileName();
            return;
        }
    }
    m_general->Store();
    m_colors->Store();
    m_items->Store();
    m_html->Store();
    // A calendar opened read-only cannot keep the options: they serve this run alone.
    if (m_document.IsOpen() && !m_document.IsReadOnly()) {
        const HRESULT hr = m_options.SaveToDataFile(m_document.GetDataFile());
        if (hr != S_OK) {
            ReportError(hr, this);
            return;
        }
    }
    CSheetHostDlg::accept();
}
