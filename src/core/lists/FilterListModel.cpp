// The Define Filters dialog's working list and its rules.
#include "core/lists/FilterListModel.h"

#include "core/system/LocaleCollator.h"

#include <algorithm>
#include <numeric>

CFilterListModel::CFilterListModel(const CItemTypeList &list)
{
    // The working list is a copy, and m_rows starts as the identity map before sorting.
    list.CopyFilters(m_working);
    m_rows.resize(m_working.size());
    std::iota(m_rows.begin(), m_rows.end(), 0);
    Sort();
    m_selected = m_rows.empty() ? -1 : 0;
}

void CFilterListModel::Sort()
{
    // Rows are ordered by case-folded name under the locale. Stable sorting keeps equal names in
    // working-list order, and m_working itself is never reordered.
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](int a, int b) {
        return LocaleCompare(m_working[std::size_t(a)]->GetName().toCaseFolded(),
                             m_working[std::size_t(b)]->GetName().toCaseFolded()) < 0;
    });
}

int CFilterListModel::GetFilterIndex(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    return m_rows[std::size_t(row)];
}

const CItemFilter *CFilterListModel::GetRowFilter(int row) const
{
    const int index = GetFilterIndex(row);
    return index < 0 ? nullptr : m_working[std::size_t(index)].get();
}

QString CFilterListModel::GetRowText(int row) const
{
    const CItemFilter *filter = GetRowFilter(row);
    return filter ? filter->GetName().left(kMaxRowText) : QString();
}

QStringList CFilterListModel::GetWorkingNames() const
{
    QStringList names;
    for (const auto &filter : m_working)
        names.append(filter->GetName());
    return names;
}

void CFilterListModel::SelectRow(int row)
{
    m_selected = row >= 0 && row < GetRowCount() ? row : -1;
}

FilterDetails CFilterListModel::GetSelectedDetails() const
{
    const CItemFilter *filter = GetSelectedFilter();
    return filter ? GetFilterDetails(*filter) : FilterDetails();
}

bool CFilterListModel::AddFilter(const CItemFilter &filter)
{
    if (!CanCreate())
        return false;
    const int index = int(m_working.size());
    m_working.push_back(std::make_unique<CItemFilter>(filter));
    m_rows.push_back(index);
    Sort();
    // The new filter's working index is the old size; after sorting it is looked up to find and
    // select its row.
    m_selected = int(std::find(m_rows.begin(), m_rows.end(), index) - m_rows.begin());
    m_changed = true;
    return true;
}

void CFilterListModel::ReplaceSelected(const CItemFilter &filter)
{
    const int index = GetSelectedFilterIndex();
    if (index < 0)
        return;
    // The filter keeps its working index; only its row can move when the name changes.
    m_working[std::size_t(index)]->CopyFrom(filter);
    Sort();
    m_selected = int(std::find(m_rows.begin(), m_rows.end(), index) - m_rows.begin());
    m_changed = true;
}

void CFilterListModel::DeleteSelected()
{
    const int index = GetSelectedFilterIndex();
    if (index < 0)
        return;
    const int row = m_selected;
    // The row is removed first. Then every index above the removed one drops by one, so rows still
    // point into the shortened list. For example, rows [2, 0, 1] with row 1 (index 0) deleted
    // become [1, 0].
    m_rows.erase(m_rows.begin() + row);
    for (int &r : m_rows) {
        if (r > index)
            --r;
    }
    m_working.erase(m_working.begin() + index);
    // The row now at the old place is selected, or the new last row.
    m_selected = m_rows.empty() ? -1 : std::min(row, GetRowCount() - 1);
    m_changed = true;
}

HRESULT CFilterListModel::Save(CItemTypeList &list, IFixedObjectStore &store)
{
    if (!m_changed)
        return S_OK;
    ItemFilterArray copies;
    // Copies are taken in row order, so the list and the file get the filters sorted by name.
    for (int index : m_rows)
        copies.push_back(std::make_unique<CItemFilter>(*m_working[std::size_t(index)]));
    // What the file holds now: a write that fails puts it back, so that the views never apply
    // filters that the file does not have.
    ItemFilterArray stored;
    if (!list.CopyFilters(stored))
        return E_SYSTEM_OUT_OF_MEMORY;
    if (!list.SetFilters(copies))
        return E_SYSTEM_OUT_OF_MEMORY;
    const HRESULT hr = list.Save(store);
    // A failed write puts back the snapshot taken before the change.
    if (hr != S_OK)
        list.SetFilters(stored);
    return hr;
}
