// The working copy of the master category list and the location list dialogs.
#include "editing/lists/NamedListEditor.h"

#include "core/system/LocaleCollator.h"
#include "editing/lists/CategoryNames.h"

#include <algorithm>

namespace {
// The locale's order, the one the lists keep their names in once read back: what is saved is the
// order shown.
bool ShownBefore(const QString &a, const QString &b)
{
    // A negative result means a sorts before b in the locale's collation. Names that collate equal
    // sort before neither.
    return LocaleCompare(a, b) < 0;
}
} // namespace

CNamedListEditor::CNamedListEditor(Kind kind, const CCategoryListBase &list) : m_kind(kind)
{
    // Each entry is inserted into place, so the rows come out in the locale's order whatever order
    // the list holds them in.
    for (int i = 0; i < list.GetCount(); ++i)
        Insert(*list.GetAt(i));
}

void CNamedListEditor::Insert(const CCategory &entry)
{
    // upper_bound places a new entry after any rows that collate equal to it, so equal names keep
    // the order they were inserted in.
    const auto at = std::upper_bound(
        m_rows.begin(), m_rows.end(), entry.GetName(),
        [](const QString &name, const CCategory &row) { return ShownBefore(name, row.GetName()); });
    m_rows.insert(at, entry);
}

QStringList CNamedListEditor::GetRows() const
{
    QStringList names;
    for (const CCategory &row : m_rows)
        names.append(row.GetName());
    return names;
}

void CNamedListEditor::SelectRow(int row)
{
    // Any index outside 0..count-1, such as -1 or the row count itself, means no selection. This
    // keeps DeleteSelected's erase within the rows.
    m_selected = row >= 0 && row < GetRowCount() ? row : -1;
}

bool CNamedListEditor::Contains(const QString &name) const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const CCategory &row) {
        // The match ignores case only, not the locale: "Work" counts as present when "work" is
        // shown.
        return row.GetName().compare(name, Qt::CaseInsensitive) == 0;
    });
}

int CNamedListEditor::Add(const QString &text)
{
    QStringList names;
    if (m_kind == Kind::Categories)
        names = CCategoryNames::Split(text);
    else if (!text.trimmed().isEmpty())
        names.append(text.trimmed());
    int added = 0;
    for (const QString &name : names) {
        // Names are cut before the check, so two category names that agree in their first 63
        // characters add one row.
        const QString cut = name.left(GetMaxText());
        // Rows added earlier in this loop count too, so a name repeated in the text is added once.
        if (Contains(cut))
            continue;
        Insert(CCategory(cut));
        ++added;
    }
    // Insertion shifts rows, so the old selection index could point at another name. No selection
    // is kept.
    m_selected = -1;
    return added;
}

void CNamedListEditor::DeleteSelected()
{
    if (m_selected < 0)
        return;
    m_rows.erase(m_rows.begin() + m_selected);
    if (m_rows.empty())
        m_selected = -1;
    else
        m_selected = std::max(0, m_selected - 1);
}

void CNamedListEditor::Reset()
{
    m_rows.clear();
    m_selected = -1;
    if (m_kind == Kind::Categories) {
        for (const QString &name : CCategoryNames::DefaultNames()) {
            // Skipping names already present keeps a repeated default name to one row.
            if (!Contains(name))
                Insert(CCategory(name));
        }
    }
}

HRESULT CNamedListEditor::Save(CCategoryListBase &list, IFixedObjectStore &store) const
{
    // The list's entries from before the change are kept, to be handed back if the write fails.
    CategoryArray before;
    if (!list.CopyTo(before))
        return HRESULT(0x8007000E);
    CategoryArray entries;
    for (const CCategory &row : m_rows)
        entries.push_back(std::make_unique<CCategory>(row));
    list.SetCategories(entries);
    const HRESULT hr = list.Save(store);
    // Any result other than S_OK, not only failure codes, puts the old entries back.
    if (hr != S_OK)
        list.SetCategories(before);
    return hr;
}
