// CTablePaging: how a list printed as a table is cut into pages. Rows go down the page in bands
// of as many rows as a page holds; a table wider than the page prints each band on several
// pages side by side. Plain arithmetic, so the cases can be tested without a printer.
#pragma once

#include <vector>

class CTablePaging
{
  public:
    // The rows a page body holds under the column heading row: (body - row) / row, and never
    // fewer than one, so that a page too small for two rows (or a row height of 0) still
    // prints one row per band instead of dividing by zero.
    static int RowsPerPage(int bodyHeight, int rowHeight);

    // The first row of each page for every row: ceil(rows / rowsPerPage) bands, at least one
    // (an empty table still prints its heading), each on `pagesWide` pages.
    static std::vector<int> PageStarts(int rowCount, int rowsPerPage, int pagesWide);

};
