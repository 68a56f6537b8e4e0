/*
 * Page arithmetic for a list printed as a table: the rows a page holds, and the first row of every
 * page, band by band and repeated across the pages a wide table needs.
 */
#include "containers/lists/TablePaging.h"

#include <algorithm>

namespace {
// A pagesWide of 0 or less still gives one page per band.
void AddBand(std::vector<int> &starts, int firstRow, int pagesWide)
{
    starts.insert(starts.end(), std::size_t(std::max(1, pagesWide)), firstRow);
}
} // namespace

int CTablePaging::RowsPerPage(int bodyHeight, int rowHeight)
{
    if (rowHeight <= 0)
        return 1;
    return std::max(1, (bodyHeight - rowHeight) / rowHeight);
}

std::vector<int> CTablePaging::PageStarts(int rowCount, int rowsPerPage, int pagesWide)
{
    const int perPage = std::max(1, rowsPerPage);
    const int rows = std::max(0, rowCount);
    // Example: 25 rows at 10 per page with 2 pages wide give 3 bands and starts 0,0,10,10,20,20.
    // With 0 rows there is one band starting at row 0.
    const int bands = std::max(1, (rows + perPage - 1) / perPage);
    std::vector<int> starts;
    starts.reserve(std::size_t(bands) * std::size_t(std::max(1, pagesWide)));
    for (int band = 0; band < bands; ++band)
        AddBand(starts, band * perPage, pagesWide);
    return starts;
}
