// CPrintDialogModel: the decisions of the print dialog without its widgets: the styles offered,
// which controls a style shows, and the checks of OK that write the print request.
#pragma once

#include "output/print/PrintRequest.h"

#include <QString>
#include <functional>
#include <vector>

class CPrintDialogModel
{
  public:
    struct Style
    {
        int id = 0;
        QString name;
    };
    enum class Field
    {
        None,
        Start,
        End,
    };

    // allStyles: every print style (a calendar view is printed); else Table and Memo only
    // (the Event List, Tasks and Search views). `available` leaves out styles that cannot
    // print yet; null offers all.
    CPrintDialogModel(bool allStyles, std::function<bool(int styleId)> available = {});

    const std::vector<Style> &Styles() const { return m_styles; }
    bool AllStyles() const { return m_allStyles; }
    // The entry of a style id in the list offered: all styles map 64 to Memo, 257..262 to their
    // own entries and any other id to Details; the short list 64 to Memo, any other to Table.
    // A style left out of the list selects the first entry.
    int IndexOfStyle(int styleId) const;
    int StyleAt(int index) const;

    // A date range is chosen for every style of the full list but Memo; the item options
    // (all or selected items, one item per page) apply otherwise.
    bool DateRangeApplies(int index) const;
    bool ItemPerPageShown(int index) const;
    QString GroupTitle(int index) const;

    // OK: with a date range, both dates valid and the start not after the end; else the item
    // options. Writes the request and returns Field::None, or names the field to correct and
    // gives the warning.
    Field Accept(int index, const CDateTime &start, const CDateTime &end, bool allItems, bool itemPerPage,
                 PrintRequest &request, QString &warning) const;

    // The number of copies typed: 1 to kMaxCopies, else 0 (refused with kCopiesWarning).
    static constexpr int kMaxCopies = 999;
    static int ReadCopies(const QString &text);
    static QString CopiesWarning();

  private:
    bool m_allStyles;
    std::vector<Style> m_styles;
};
