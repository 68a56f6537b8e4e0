// CIESheet: the Import and Export Wizard: the direction, the file type, the file and its
// options, and for delimited imports the field mapping; then the routine that does the work.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"
#include "exchange/datafile/DataFileImport.h"
#include "exchange/datafile/LeftOutItems.h"
#include "exchange/delimited/DelimitedExport.h"
#include "exchange/delimited/DelimitedImport.h"
#include "exchange/delimited/FieldMapping.h"
#include "exchange/delimited/ImportLog.h"
#include "exchange/ical/IcalExport.h"
#include "exchange/ical/IcalImport.h"

#include <QWizard>
#include <functional>

class CCalendarDocument;
class IPasswordPrompt;
class CIEStartPage;
class CIEFileTypePage;
class CIEBrowseFilePage;
class CIEFieldsPage;

// What the wizard chose; kept between the pages and read by the routines.
struct IEChoices
{
    bool importing = true;
    int typeIndex = 0; // CIEFileTypes
    int kind = 1;      // 1 events, 2 tasks
    int duplicates = CDelimitedImport::AllowDuplicates;
    bool header = true;
    int dateOrder = 0;
    bool includeHidden = true;
    bool range = false;
    CDateTime rangeStart;
    CDateTime rangeEnd;
    QString filterName; // empty for "ALL"
    QString importPath;
    QString exportPath;
    QByteArray mapping;
    // The rows a delimited export writes, counted on Finish; -1 when not counted.
    long long rows = -1;
};

// Told how many items a routine has done so far; may repaint windows meanwhile.
using IEProgress = std::function<void(long long items)>;
// Asked by a routine that can stop half-way and take back what it did: true stops it.
using IECancelled = std::function<bool()>;

// The iCalendar engine, connected by the program when it has one.
struct IEIcalEngines
{
    std::function<HRESULT(const IEChoices &choices, CCalendarDocument &document, const IEProgress &progress,
                          const IECancelled &cancelled, CIcalImportResult &result)>
        importFile;
    std::function<HRESULT(const IEChoices &choices, CCalendarDocument &document, const IEProgress &progress,
                          CIcalExportResult &result)>
        exportFile;
    bool Available() const { return importFile && exportFile; }
    // The import and export through libical, the reminders and views brought up to date once
    // after an import.
    static IEIcalEngines Libical();
};

class CIESheet : public QWizard
{
    Q_OBJECT
  public:
    // What the wizard asks of a person besides its pages; tests script the answers.
    struct Asks
    {
        // A file to read (import) or to write (export); empty when cancelled.
        std::function<QString(QWidget *parent, bool importing, const QString &start, const QString &filter,
                              const QString &extension)>
            chooseFile;
        // Name and password of a new data file; false when cancelled.
        std::function<bool(QWidget *parent, QString &name, QString &password)> newDataFile;
        // The Define Filters dialog; true when the filters changed, with the name it chose.
        std::function<bool(QWidget *parent, QString &chosen)> defineFilters;
        // The mapping dialog for a column: the chosen field, or -1 when cancelled.
        std::function<int(QWidget *parent, int kind, int current, const QString &fileField)> changeMapping;
        IPasswordPrompt *passwordPrompt = nullptr;
    };
    static Asks DialogAsks(CCalendarDocument &document);

    enum PageId
    {
        StartPageId = 0,
        FileTypePageId,
        BrowseFilePageId,
        FieldsPageId,
    };

    CIESheet(CCalendarDocument &document, IEIcalEngines ical, Asks asks, QWidget *parent = nullptr);

    IEChoices &Choices() { return m_choices; }
    CCalendarDocument &Document() { return m_document; }
    const IEIcalEngines &Ical() const { return m_ical; }
    const Asks &GetAsks() const { return m_asks; }
    CFieldMapping &Mapping() { return m_mapping; }
    int Engine() const;

    // The routines the command runs after Finish; each returns 0 or an error code.
    HRESULT RunImport();
    HRESULT RunExport();
    // The rows RunExport writes for a delimited type with the choices as they stand.
    HRESULT CountExportRows(long long &rows);
    HRESULT ImportFromOtherFile();
    HRESULT ExportToNewDataFile();

    // Called as the routines go (a progress window); none by default.
    void SetProgress(IEProgress progress) { m_progress = std::move(progress); }
    // Asked by the routines that can be cancelled (the imports, the delimited export); none by
    // default.
    void SetCancelled(IECancelled cancelled) { m_cancelled = std::move(cancelled); }

    const CDelimitedImport::Counts &GetCounts() const { return m_counts; }
    const CImportLog &GetLog() const { return m_log; }
    // What the last iCalendar import took and refused, and what the last export could not write.
    const CIcalImportResult &GetIcalResult() const { return m_icalResult; }
    const CIcalExportResult &GetIcalExportResult() const { return m_icalExportResult; }
    // The events and tasks the last delimited export or export to a new data file left out:
    // their records could not be read (an iCalendar export's are in its result).
    const CLeftOutItems &GetLeftOut() const { return m_leftOut; }
    // What the last import from another data file brought and passed over.
    const CDataFileImport &GetDataFileImport() const { return m_dataFileImport; }

    // The choices kept between runs ("ImpExp"), written on Finish.
    void SaveSettings();

    CIEStartPage *StartPage() const { return m_start; }
    CIEFileTypePage *FileTypePage() const { return m_fileType; }
    CIEBrowseFilePage *BrowsePage() const { return m_browse; }
    CIEFieldsPage *FieldsPage() const { return m_fields; }

  private:
    // The delimited export the choices describe.
    CDelimitedExport::Request ExportRequest() const;

    CCalendarDocument &m_document;
    IEIcalEngines m_ical;
    Asks m_asks;
    IEChoices m_choices;
    CFieldMapping m_mapping;
    IEProgress m_progress;
    IECancelled m_cancelled;
    CDelimitedImport::Counts m_counts;
    CImportLog m_log;
    CIcalImportResult m_icalResult;
    CIcalExportResult m_icalExportResult;
    CLeftOutItems m_leftOut;
    CDataFileImport m_dataFileImport;
    CIEStartPage *m_start;
    CIEFileTypePage *m_fileType;
    CIEBrowseFilePage *m_browse;
    CIEFieldsPage *m_fields;
};
