// CHtmlCalendarWriter: writes the pages of one publishing run. It lays each month out through
// the hidden web month container, hands the layout to the page generator and puts the page in
// place through a temporary file, so an interrupted run never leaves half a page.
#pragma once

#include "output/web/HtmlPageGenerator.h"
#include "output/web/WebMonthLayout.h"
#include "output/web/WebPublishOptions.h"

#include <QString>
#include <memory>

class CCalendarDocument;
class CDocumentItemPort;
class CProfile;
class CWebMonthContainer;

class CHtmlCalendarWriter
{
  public:
    explicit CHtmlCalendarWriter(CCalendarDocument &document);
    ~CHtmlCalendarWriter();

    // Loads the data file's options and the program's own publishing values; the code of
    // reading the options, else 0.
    // With `options` the run takes those (a read-only file cannot keep them), else the file's.
    HRESULT LoadSettings(const CProfile &profile, const CWebPublishOptions *options = nullptr);
    // One page; false, after saying why, when the month cannot be laid out or the page cannot
    // be written.
    bool WritePage(bool writeCalendar, bool writeDetails, const CDateTime &month, const QString &path,
                   const CDateTime &initialMonth, const CDateTime &firstMonth, const CDateTime &lastMonth);

    // The month through the hidden view, with the stored notes when the details want them.
    HRESULT LayOutMonth(const CDateTime &month, bool withNotes, WebMonthLayout &out);

    // The page as bytes in its charset: UTF-8, or for any other charset ASCII with character
    // references, which every such charset reads the same.
    static QByteArray EncodePage(const QString &html, const QString &charset);
    // Writes through a temporary file beside the target renamed into place (a link stays a link,
    // the replaced file's mode, owner and group are kept); false with the
    // reason when it failed (the previous file, if any, is left as it was).
    static bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString &error);

    // The port the items are read through, in place of one over the document; before the first
    // page.
    void SetItemPort(std::unique_ptr<CDocumentItemPort> port);

    CWebPublishOptions &Options() { return m_options; }
    WebPageSettings &Settings() { return m_settings; }
    void SetMainPageName(const QString &name) { m_settings.mainPageName = name; }
    void SetMonthPageName(const QString &name) { m_monthPageName = name; }
    void SetDetailsPageName(const QString &name) { m_detailsPageName = name; }
    void SetBackgroundPicture(const QString &name) { m_settings.backgroundPicture = name; }

  private:
    CCalendarDocument &m_document;
    std::unique_ptr<CDocumentItemPort> m_port;
    std::unique_ptr<CWebMonthContainer> m_container;
    CWebPublishOptions m_options;
    WebPageSettings m_settings;
    QString m_monthPageName;
    QString m_detailsPageName;
    bool m_notesFailureReported = false;
};
