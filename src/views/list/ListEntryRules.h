// What a list view shows of an entry and how it orders entries: the cell text of each column
// and the comparison behind sorting by a column. Free of any window.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CDisplayItem;
class QCollator;

// The text of a text column for the entry; false for icon columns and unknown ids.
bool ListCellText(const CDisplayItem &entry, int columnId, QString &text);

// How a row's text stands out, on screen and on paper alike: a completed task struck out, an
// overdue one in bold. The values are the places of the list's three fonts.
enum class ListRowEmphasis
{
    Normal = 0,
    StruckOut = 1,
    Bold = 2
};
ListRowEmphasis ListRowEmphasisOf(const CDisplayItem &entry);
// Texts as wide as the column's cells get in the current date and time formats (every weekday,
// long and short months, two-digit days and hours), so a default width can be made to fit them;
// empty for columns whose width does not follow a format.
QStringList ListColumnSamples(int columnId);

// The collator list texts sort by: the present locale's, case ignored.
QCollator ListCollator();
// Compares entries for a sort by the column: < 0 when `a` comes first. Every rule but the one
// for entries that are neither events nor tasks is reversed for a descending sort. `collator`
// orders texts (case-insensitive); null uses a case-insensitive collator of the default locale.
int CompareListEntries(const CDisplayItem &a, const CDisplayItem &b, int sortId, bool ascending,
                       const QCollator *collator = nullptr);

// A stretch of rows, from `first` up to (not including) `last`, whose entries tie on the sort
// column and hold at least one entry made from a summary: their order among themselves is known
// only once they are read whole.
struct ListEntryRun
{
    int first = 0;
    int last = 0;
};

// Sorts stably by the column. Entries made from a summary (FlagSummaryOnly) are completed
// through `complete` only where the order needs more than their times: for a sort of events by
// start, end, next occurrence or duration only those whose key ties with another's, for any
// other column all of them first.
void SortListEntries(std::vector<std::unique_ptr<CDisplayItem>> &entries, int sortId, bool ascending,
                     const std::function<void(CDisplayItem &)> &complete = {});

// Sorts as SortListEntries does but reads nothing for ties on a time column: the entries are
// in their final order except within the runs returned (in row order), which SettleListEntries
// puts in order when one of their rows is needed. An entry never leaves its run, so the rows
// outside it stay where they are. No runs without `complete` or summary entries.
std::vector<ListEntryRun> SortListEntriesLazily(std::vector<std::unique_ptr<CDisplayItem>> &entries, int sortId,
                                                bool ascending, const std::function<void(CDisplayItem &)> &complete);

// Completes the summary entries of one run and orders it as SortListEntries would have;
// `collator` as for CompareListEntries.
void SettleListEntries(std::vector<std::unique_ptr<CDisplayItem>> &entries, const ListEntryRun &run, int sortId,
                       bool ascending, const std::function<void(CDisplayItem &)> &complete,
                       const QCollator *collator = nullptr);
