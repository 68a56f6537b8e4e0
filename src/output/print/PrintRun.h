// CPrintRun: one print run's session: the chosen style's entries gathered from the printed view
// or from item keys, its pages (Table, Details or Memo), the header and footer with the style's
// texts, fonts and margins, and the paper and orientation of the style.
#pragma once

#include "output/print/PageHeaderFooter.h"
#include "output/print/PrintRequest.h"
#include "views/print/PrintSession.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CCalendarPrintPages;
class CCalendarViewCtrl;
class CDayPrintPages;
class CDisplayItem;
class CDisplayItemList;
class CItemKeyArray;
class CViewContainer;
class IContainerDocument;
class IFixedObjectStore;
class IPrintPages;

class CPrintRun
{
  public:
    static constexpr int kStyleDetails = 32;
    static constexpr int kStyleMemo = 64;
    static constexpr int kStyleTable = 262;

    // `active` is the container shown when printing started (may be null); `document` the
    // open calendar the items are read from.
    CPrintRun(IContainerDocument *document, CViewContainer *active);
    ~CPrintRun();

    // The style's name; empty for an id that is not one of the eight print styles.
    static QString StyleName(int styleId);
    // "Tessivo - Table"; the program name alone for an unknown style.
    static QString DocumentName(int styleId);

    // Asked now and then while the items are gathered: true ends the gathering, and Prepare
    // fails without a word.
    void SetStop(std::function<bool()> stop) { m_stop = std::move(stop); }
    // Gathers what the style prints. False ends the run; `error` then says why, or is empty
    // when the run ends without a word (nothing to print from, an unknown style).
    bool Prepare(const PrintRequest &request, const CItemKeyArray *keys, QString &error);
    // Fonts, margins, the style's header and footer texts (from the data file's print-style
    // set) and the field values. Returns false with `warning` when the texts could not be
    // read: the run goes on without them.
    bool LoadPageSetup(IFixedObjectStore *file, bool readOnly, const HeaderFooterFields &fields,
                       QString &warning);

    IPrintPages *Pages() const { return m_pages.get(); }
    const CPageHeaderFooter &HeaderFooter() const { return m_headerFooter; }
    const PrintRect &Margins() const { return m_margins; }
    int Paper() const { return m_paper; }
    int Orientation() const { return m_orientation; }
    int StyleId() const { return m_styleId; }
    int EntryCount() const { return int(m_entries.size()); }
    const CDisplayItem *Entry(int index) const { return m_entries[std::size_t(index)].get(); }

  private:
    bool CollectFromKeys(const CItemKeyArray &keys, QString &error);
    bool CollectFromView(bool selectedOnly, bool fullNotes, QString &error);
    // The items of the days chosen in a view that keeps its items by day rather than as
    // entries (the Year view), each occurrence once.
    static void CollectChosenDays(const CCalendarViewCtrl &view, CDisplayItemList &out);
    bool CollectRange(const PrintRequest &request, QString &error);
    // Whether the run prints tasks with a due date, and completed ones.
    void TasksShown(bool &withTasks, bool &withCompleted) const;
    // Day and Multi-day: the pages of the day view's container over the request's range.
    bool PrepareDayPages(const PrintRequest &request, QString &error);
    bool PrepareCalendar(const PrintRequest &request, QString &error);
    std::unique_ptr<CDisplayItem> PrintItemFor(int kind, std::uint32_t recordId, const CDateTime &occurrence,
                                               HRESULT &hr) const;

    IContainerDocument *m_document = nullptr;
    CViewContainer *m_active = nullptr;
    int m_styleId = 0;
    std::uint32_t m_flags = 0;
    CPrintSession m_session;
    std::unique_ptr<CCalendarViewCtrl> m_view;            // Details and Memo print from a view of their own
    std::vector<std::unique_ptr<CDisplayItem>> m_entries; // the Table's rows
    std::unique_ptr<IPrintPages> m_pages;
    std::unique_ptr<CDayPrintPages> m_dayPages; // until the page setup takes them
    CCalendarPrintPages *m_calendarPages = nullptr; // the Week, Month and Year pages, held in m_pages
    CPageHeaderFooter m_headerFooter;
    PrintRect m_margins;
    int m_paper = -1;
    int m_orientation = -1;
    // Asked while the items are gathered (none: never stopped).
    std::function<bool()> m_stop;
};
