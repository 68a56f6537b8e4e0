// CWebPublishDlg: the Save as Web Page dialog: the General, Colors, Items and HTML pages on a
// sheet over the open calendar's publishing options. OK checks the output file, lets each page
// store its values and saves the options in the data file.
#pragma once

#include "core/dates/DateTime.h"
#include "editing/base/SheetHostDlg.h"
#include "output/web/WebPublishOptions.h"

class CCalendarDocument;
class CWebColorsPage;
class CWebGeneralPage;
class CWebHtmlPage;
class CWebItemsPage;

class CWebPublishDlg : public CSheetHostDlg
{
    Q_OBJECT
  public:
    CWebPublishDlg(CCalendarDocument &document, const CDateTime &initialDate, QWidget *parent = nullptr);
    ~CWebPublishDlg() override;

    // The options as the data file holds them; the code of reading them.
    HRESULT LoadResult() const { return m_loadResult; }
    void accept() override;

    const CWebPublishOptions &Options() const { return m_options; }
    CWebGeneralPage *GeneralPage() const { return m_general; }
    CWebColorsPage *ColorsPage() const { return m_colors; }
    CWebItemsPage *ItemsPage() const { return m_items; }
    CWebHtmlPage *HtmlPage() const { return m_html; }

  private:
    void BackToFileName();

    CCalendarDocument &m_document;
    CWebPublishOptions m_options;
    HRESULT m_loadResult = S_OK;
    CWebGeneralPage *m_general = nullptr;
    CWebColorsPage *m_colors = nullptr;
    CWebItemsPage *m_items = nullptr;
    CWebHtmlPage *m_html = nullptr;
};
