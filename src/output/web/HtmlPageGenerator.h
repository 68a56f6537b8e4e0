// CHtmlPageGenerator: one published page as text, from the options, the writer's settings and a
// month layout: the head with its style sheet and scripts, the title table, the month grid with
// its legend and credit line, and the details section. It touches no file and no window.
#pragma once

#include "core/dates/DateFormats.h"
#include "output/web/WebMonthLayout.h"
#include "output/web/WebPublishOptions.h"

#include <QString>
#include <vector>

// What the writer holds for every page of a run.
struct WebPageSettings
{
    QString charset = QStringLiteral("utf-8");
    bool useScript = true;    // the column-width script
    bool showLocation = true; // locations after subjects in the grid
    int pageWidth = 0;        // fixed page width in use, 0 for none
    QString fontFamily = QStringLiteral("Arial,Helvetica");
    QString backgroundPicture; // as the style sheet names it
    QString mainPageName;      // the user's file name, without folder
    QString siteAddress = QStringLiteral("https://tessivo.example.org/");
    LocaleDateData locale;
};

// One page of the run.
struct WebPageRequest
{
    bool writeCalendar = true;
    bool writeDetails = true;
    CDateTime month;
    CDateTime initialMonth;
    CDateTime firstMonth;
    CDateTime lastMonth;
    QString monthPageName;   // the file name of the month page being written
    QString detailsPageName; // the separate details page of the month, or empty
};

class CHtmlPageGenerator
{
  public:
    static constexpr int kLineLimit = 256;

    CHtmlPageGenerator(const CWebPublishOptions &options, const WebPageSettings &settings);

    QString Generate(const WebMonthLayout &layout, const WebPageRequest &request);

    // ---- Pieces a test can call on their own ----
    // Appends a piece, starting a new line first when the line would pass 256 characters.
    void Write(const QString &text, bool endLine = false);
    const QString &Output() const { return m_out; }
    void Clear();

    static QString FormatColor(std::uint32_t colour);
    static QString FontFamily(const QString &fontName);
    // The charset a page declares: the override, else the code page's (874, 1250-1257,
    // 932, 936, 949, 950; any other iso-8859-1).
    static QString CharsetForCodePage(int codePage, const QString &override);
    // An anchor in the details: the item's kind, its record id + 1 and the date, with the day
    // replaced when `day` is given.
    static QString AnchorName(int kind, std::uint32_t recordId, const CDateTime &date, int day = -1);
    QString EntryClassName(const WebLayoutEntry &entry, int mode) const;
    QString FormatDetailsTime(const WebLayoutEntry &entry) const;
    // The number of the month of `month` in the published range.
    static int MonthIndex(const CDateTime &first, const CDateTime &month);

  private:
    QString Width() const;
    QString FontSize() const;
    QString Weight() const;
    QString Style() const;
    QString MonthTitle(const CDateTime &month) const;
    QString TimeText(const CDateTime &time) const;
    void CollectUsedTypes();
    void WriteHead();
    void WriteStyleRules();
    void WriteGridRules();
    void WriteDetailsRules();
    void WriteScript();
    void WriteTitleTable();
    bool WriteMonthGrid();
    void WriteDayCell(const CDateTime &date, int week, int column, int cell, bool inMonth);
    void WriteCellEntry(const WebLayoutEntry &entry);
    void WriteLegend();
    void WriteCredit(bool inTable);
    void WriteDetails(bool credit);

    const CWebPublishOptions &m_options;
    const WebPageSettings &m_settings;
    const WebMonthLayout *m_layout = nullptr;
    WebPageRequest m_request;
    bool m_selector = false;
    std::vector<std::uint8_t> m_usedTypes;
    std::size_t m_entryIndex = 0;
    QString m_out;
    int m_lineLength = 0;
};
