// The Item Types page's working copy.
#include "shell/options/OptionsItemTypesModel.h"

#include "core/dates/DurationText.h"
#include "core/lists/ItemTypeArt.h"
#include "core/lists/PredefinedItemTypes.h"
#include "core/storage/FixedObjectStore.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "shell/options/ItemTypeEditorPort.h"

#include <QFileInfo>
#include <algorithm>

// Clears every part of the working copy before copying, so a second Load starts afresh. The
// gradient box is enabled only above 256 colours, and "UG" is read with 1 as its fallback, so a
// profile without the value counts as on. For example, displayColors 256 leaves the gradient
// disabled and off whatever "UG" holds.
void COptionsItemTypesModel::Load(const CItemTypeList *list, bool readOnly, int displayColors)
{
    m_types.clear();
    m_filters.clear();
    m_order.clear();
    // The icon lists are recreated empty, so image i in each list belongs to m_types[i] once the
    // copy below fills them.
    m_large.Create(CItemTypeList::kLargeIconSize, CItemTypeList::kLargeIconSize);
    m_small.Create(CItemTypeList::kSmallIconSize, CItemTypeList::kSmallIconSize);
    m_hasFile = list != nullptr;
    m_readOnly = readOnly;
    m_modified = m_applied = m_gradientChanged = false;
    m_gradientEnabled = displayColors > 256;
    m_highColor = displayColors > 256;
    m_gradientOn = m_gradientEnabled && GetProfileInt(ConstName::Common, ConstName::UG, 1) != 0;
    // The switch as read is kept apart, so that IsModified and ApplySettings see only a change
    // made on the page.
    m_gradientLoaded = m_gradientOn;
    // If either copy fails, both types and filters are emptied, so the filters never name types
    // from a half-copied list; m_hasFile stays true.
    if (list && (!list->CopyTypes(m_types, m_large, m_small) || !list->CopyFilters(m_filters))) {
        m_types.clear();
        m_filters.clear();
    }
    // m_order starts as 0..n-1 and m_loadedNames keeps each file name at its slot, which
    // GetRenames later compares against.
    m_loadedNames.clear();
    for (int i = 0; i < int(m_types.size()); ++i) {
        m_order.push_back(i);
        m_loadedNames.push_back(m_types[std::size_t(i)]->GetName());
    }
    Sort();
    m_selection = m_order.empty() ? -1 : 0;
}

// Walks the slots of m_types and m_loadedNames together. A slot whose loaded name is empty (a type
// made on the page) is never reported. Delete erases both entries at the same slot, so they stay
// aligned. For example, a type loaded as "Meeting" and now named "Meetings" gives ("Meeting",
// "Meetings").
std::vector<std::pair<QString, QString>> COptionsItemTypesModel::GetRenames() const
{
    std::vector<std::pair<QString, QString>> renames;
    for (std::size_t i = 0; i < m_types.size() && i < m_loadedNames.size(); ++i)
        if (!m_loadedNames[i].isEmpty() && m_types[i]->GetName() != m_loadedNames[i])
            renames.emplace_back(m_loadedNames[i], m_types[i]->GetName());
    return renames;
}

void COptionsItemTypesModel::Sort()
{
    // Only m_order is sorted; m_types and the two icon lists keep their slots. The stable sort
    // keeps names that differ only in case in their slot order.
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        return QString::compare(m_types[std::size_t(a)]->GetName(), m_types[std::size_t(b)]->GetName(),
                                Qt::CaseInsensitive) < 0;
    });
}

const CItemType *COptionsItemTypesModel::GetTypeAt(int position) const
{
    const int slot = GetSlotAt(position);
    return slot < 0 ? nullptr : m_types[std::size_t(slot)].get();
}

int COptionsItemTypesModel::GetSlotAt(int position) const
{
    // Any position outside 0..count-1 maps to -1.
    return position >= 0 && position < GetCount() ? m_order[std::size_t(position)] : -1;
}

const ImagePixels *COptionsItemTypesModel::GetSmallIconAt(int position) const
{
    // Icons are looked up by slot, not position, because the icon lists follow m_types, not list
    // order.
    return m_small.GetImage(GetSlotAt(position));
}

const ImagePixels *COptionsItemTypesModel::GetLargeIconAt(int position) const
{
    return m_large.GetImage(GetSlotAt(position));
}

int COptionsItemTypesModel::FindPosition(const QString &name) const
{
    // A linear, case-insensitive search that returns the sorted position, or -1. Restore relies on
    // it, so an existing "meeting" blocks a predefined "Meeting".
    for (int p = 0; p < GetCount(); ++p)
        if (GetTypeAt(p)->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return -1;
}

void COptionsItemTypesModel::Select(int position)
{
    // Any position out of range clears the selection to -1 instead of being clamped.
    m_selection = position >= 0 && position < GetCount() ? position : -1;
}

COptionsItemTypesModel::Details COptionsItemTypesModel::GetDetails(int position) const
{
    // For an invalid position the default Details (empty texts, all flags false) is returned,
    // which blanks the page's details area.
    Details details;
    const CItemType *type = GetTypeAt(position);
    if (!type)
        return details;
    details.lead = FormatDuration(type->GetReminderLead()) + QStringLiteral(" before start");
    const CReminderSound &sound = type->GetSound();
    details.sound = sound.GetDescription();
    // The marker is added only for a file sound with a non-empty path that does not exist.
    if (sound.GetMode() == CReminderSound::SoundFile && !sound.GetPath().isEmpty() &&
        !QFileInfo::exists(sound.GetPath()))
        details.sound += QStringLiteral(" < not found >");
    details.noWindowAfterTime = type->HasFlag(CItemType::kFlagNoWindowAfterTime);
    details.busyDays = type->HasFlag(CItemType::kFlagBusyDays);
    details.synchronise = type->HasFlag(CItemType::kFlagConverted);
    return details;
}

ItemTypeEditRequest COptionsItemTypesModel::MakeCreateRequest(const ImagePixels &largeIcon,
                                                              const ImagePixels &smallIcon) const
{
    ItemTypeEditRequest request;
    request.largeIcon = largeIcon;
    request.smallIcon = smallIcon;
    // Index -1 marks a new type; ReplaceFromEditor refuses it because of its index < 0 check.
    request.index = -1;
    return request;
}

bool COptionsItemTypesModel::MakeEditRequest(int position, ItemTypeEditRequest &request) const
{
    const CItemType *type = GetTypeAt(position);
    if (!type)
        return false;
    request.type = *type;
    // The request carries the slot, not the position, so ReplaceFromEditor can index m_types and
    // the icon lists directly.
    request.index = GetSlotAt(position);
    request.largeIcon = *m_large.GetImage(request.index);
    request.smallIcon = *m_small.GetImage(request.index);
    return true;
}

bool COptionsItemTypesModel::AddFromEditor(const ItemTypeEditRequest &request)
{
    // Refused when the page is read-only, has no data file, or already holds kMaxTypes types.
    if (!IsEditable() || GetCount() >= kMaxTypes)
        return false;
    if (!m_large.Add(request.largeIcon))
        return false;
    // The large icon is added first; if the small one fails, the large one just added is removed,
    // so both lists keep one image per type.
    if (!m_small.Add(request.smallIcon)) {
        m_large.Remove(m_large.GetImageCount() - 1);
        return false;
    }
    auto type = std::make_unique<CItemType>(request.type);
    // Only one type carries each default role; the list settles that on apply, the page shows it now.
    type->SetFlags(type->GetFlags() & ~(CItemType::kFlagDefaultEvent | CItemType::kFlagDefaultTask));
    // The first type of an empty list takes both default roles.
    if (m_types.empty())
        type->SetFlags(type->GetFlags() | CItemType::kFlagDefaultEvent | CItemType::kFlagDefaultTask);
    const int slot = int(m_types.size());
    m_types.push_back(std::move(type));
    // Pads m_loadedNames to the old type count, then adds an empty name, which marks the type as
    // new so GetRenames ignores it.
    m_loadedNames.resize(m_types.size() - 1);
    m_loadedNames.emplace_back();
    m_order.push_back(slot);
    Sort();
    // The selection follows the new slot to wherever Sort placed it.
    m_selection = int(std::find(m_order.begin(), m_order.end(), slot) - m_order.begin());
    m_modified = true;
    return true;
}

bool COptionsItemTypesModel::ReplaceFromEditor(const ItemTypeEditRequest &request)
{
    if (!IsEditable() || request.index < 0 || request.index >= int(m_types.size()))
        return false;
    CItemType &type = *m_types[std::size_t(request.index)];
    // The roles are read before the editor's copy overwrites the type, so they can be put back
    // below.
    const std::uint32_t roles =
        type.GetFlags() & (CItemType::kFlagDefaultEvent | CItemType::kFlagDefaultTask);
    // The type itself changes only after both icon replacements succeed.
    if (!m_large.Replace(request.index, request.largeIcon) ||
        !m_small.Replace(request.index, request.smallIcon))
        return false;
    const QString oldName = type.GetName();
    type = request.type;
    // The filters that name the type follow it to its new name.
    if (type.GetName() != oldName)
        RenameInFilters(oldName, type.GetName());
    // The default roles belong to the page's buttons, not to the editor.
    type.SetFlags((type.GetFlags() & ~(CItemType::kFlagDefaultEvent | CItemType::kFlagDefaultTask)) | roles);
    Sort();
    m_selection = int(std::find(m_order.begin(), m_order.end(), request.index) - m_order.begin());
    m_modified = true;
    return true;
}

// Null filters are skipped. Each case-insensitive match in a filter is renamed, and the filter is
// written back only when something changed.
void COptionsItemTypesModel::RenameInFilters(const QString &from, const QString &to)
{
    for (auto &filter : m_filters) {
        if (!filter)
            continue;
        QStringList names = filter->GetItemTypeNames();
        bool renamed = false;
        for (QString &n : names)
            if (n.compare(from, Qt::CaseInsensitive) == 0) {
                n = to;
                renamed = true;
            }
        if (renamed)
            filter->SetItemTypeNames(names);
    }
}

void COptionsItemTypesModel::RemoveFromFilters(const QString &name)
{
    for (auto &filter : m_filters) {
        if (!filter)
            continue;
        QStringList names = filter->GetItemTypeNames();
        const qsizetype before = names.size();
        names.removeIf([&name](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
        if (names.size() == before)
            continue;
        filter->SetItemTypeNames(names);
        // The type's items count as undefined from now on: a filter that named only this type
        // keeps choosing those items instead of widening to every type.
        if (names.isEmpty())
            filter->SetFlags(filter->GetFlags() | CItemFilter::FF_UNDEFINED_TYPE);
    }
}

// Position and slot differ here. The slot indexes m_types, the icon lists and m_loadedNames, while
// the position is removed from m_order.
bool COptionsItemTypesModel::Delete(int position)
{
    const int slot = GetSlotAt(position);
    if (!IsEditable() || slot < 0)
        return false;
    const std::uint32_t roles =
        m_types[std::size_t(slot)]->GetFlags() & (CItemType::kFlagDefaultEvent | CItemType::kFlagDefaultTask);
    const QString name = m_types[std::size_t(slot)]->GetName();
    m_order.erase(m_order.begin() + position);
    // Slots above the removed one shift down by one in m_types, so their entries in m_order
    // follow. For example, order [2,0,1] after deleting position 1 (slot 0) becomes [2,1] and then
    // [1,0].
    for (int &s : m_order)
        if (s > slot)
            --s;
    m_large.Remove(slot);
    m_small.Remove(slot);
    m_types.erase(m_types.begin() + slot);
    if (slot < int(m_loadedNames.size()))
        m_loadedNames.erase(m_loadedNames.begin() + slot);
    RemoveFromFilters(name);
    if (m_order.empty())
        m_selection = -1;
    else
        m_selection = std::min(position, GetCount() - 1);
    // A deleted default hands its roles to the type now first in list order.
    if (!m_order.empty() && roles) {
        CItemType &first = *m_types[std::size_t(m_order.front())];
        first.SetFlags(first.GetFlags() | roles);
    }
    m_modified = true;
    return true;
}

int COptionsItemTypesModel::Restore()
{
    if (!IsEditable())
        return 0;
    std::vector<ImagePixels> small, large;
    const IItemTypeArt *art = GetItemTypeArt();
    // The art is used only when both sizes load; otherwise every restored type gets the blank
    // images.
    const bool haveArt = art && art->GetPredefinedIcons(CItemTypeList::kSmallIconSize, small) &&
                         art->GetPredefinedIcons(CItemTypeList::kLargeIconSize, large);
    int added = 0;
    const auto rows = PredefinedItemTypes();
    // Rows are added until the list reaches kMaxTypes; rows left over are skipped silently.
    for (std::size_t i = 0; i < rows.size() && GetCount() < kMaxTypes; ++i) {
        CItemType type = MakePredefinedItemType(rows[i], m_highColor);
        if (FindPosition(type.GetName()) >= 0)
            continue;
        // Restored types lose any default role, and their icons are taken by row index i, so the
        // art vectors must follow the order of the rows.
        type.SetFlags(type.GetFlags() & ~(CItemType::kFlagDefaultEvent | CItemType::kFlagDefaultTask));
        const ImagePixels smallIcon = haveArt && i < small.size() ? small[i] : m_small.BlankImage();
        const ImagePixels largeIcon = haveArt && i < large.size() ? large[i] : m_large.BlankImage();
        // The same paired add as AddFromEditor; a failed add skips this row and the loop goes on.
        if (!m_large.Add(largeIcon))
            continue;
        if (!m_small.Add(smallIcon)) {
            m_large.Remove(m_large.GetImageCount() - 1);
            continue;
        }
        const bool first = m_types.empty();
        m_types.push_back(std::make_unique<CItemType>(type));
        // An empty loaded name marks a restored type as new, as in AddFromEditor.
        m_loadedNames.resize(m_types.size() - 1);
        m_loadedNames.emplace_back();
        if (first)
            m_types.back()->SetFlags(type.GetFlags() | CItemType::kFlagDefaultEvent |
                                     CItemType::kFlagDefaultTask);
        m_order.push_back(int(m_types.size()) - 1);
        ++added;
    }
    if (added) {
        // The selected slot is read before sorting, so the selection stays on the same type; with
        // no selection the first position is chosen.
        const int selectedSlot = GetSlotAt(m_selection);
        Sort();
        m_selection = selectedSlot < 0
                          ? 0
                          : int(std::find(m_order.begin(), m_order.end(), selectedSlot) - m_order.begin());
        m_modified = true;
    }
    return added;
}

void COptionsItemTypesModel::SetDefault(int position, std::uint32_t flag)
{
    const int slot = GetSlotAt(position);
    if (!IsEditable() || slot < 0)
        return;
    // The flag is cleared from every type and then set on one, so exactly one type holds it; names
    // do not change, so no re-sort is needed.
    for (auto &type : m_types)
        type->SetFlags(type->GetFlags() & ~flag);
    m_types[std::size_t(slot)]->SetFlags(m_types[std::size_t(slot)]->GetFlags() | flag);
    m_modified = true;
}

void COptionsItemTypesModel::SetGradient(bool on)
{
    // While the gradient is disabled the switch keeps its loaded value.
    if (m_gradientEnabled)
        m_gradientOn = on;
}

void COptionsItemTypesModel::ApplySettings()
{
    // "UG" is written only when the switch differs from the last value read or written. Resetting
    // the baseline makes a second call do nothing.
    if (m_gradientOn == m_gradientLoaded)
        return;
    WriteProfileInt(ConstName::Common, ConstName::UG, m_gradientOn ? 1 : 0);
    m_gradientChanged = true;
    m_gradientLoaded = m_gradientOn;
}

HRESULT COptionsItemTypesModel::Apply(CItemTypeList &list, IFixedObjectStore &store)
{
    // Nothing changed: returns without touching the list, and m_applied is left as it was.
    if (!IsModified())
        return S_OK;
    ApplySettings();
    // With only the gradient changed, or with no data file, writing "UG" is the whole apply.
    if (!m_modified || !m_hasFile) {
        m_applied = true;
        return S_OK;
    }

    // The list as the file holds it, to go back to when the store fails.
    QByteArray before;
    const bool haveBefore = list.BuildBlob(before) == S_OK;
    auto restore = [&] {
        bool needsUpgrade = false;
        // The snapshot is read back into the list. When there is no snapshot, or it does not read,
        // the list is reloaded from the store.
        if (!haveBefore || list.ReadBlob(before, store.GetFormatVersion(), needsUpgrade) != S_OK)
            list.Load(store);
    };

    // The working copy stays whole, so that OK can be tried again after a failure.
    ItemTypeArray types;
    ItemFilterArray filters;
    // The list is given deep copies, so the working copy stays intact.
    types.reserve(m_types.size());
    for (const auto &type : m_types)
        types.push_back(std::make_unique<CItemType>(*type));
    for (const auto &filter : m_filters)
        filters.push_back(filter ? std::make_unique<CItemFilter>(*filter) : nullptr);
    // Null filters are dropped from the copies only; m_filters keeps them.
    filters.erase(std::remove(filters.begin(), filters.end(), nullptr), filters.end());
    // m_order is passed so the list is built in the order the page shows. A failed SetTypes or
    // SetFilters is reported as E_OUT_OF_MEMORY.
    if (!list.SetTypes(types, m_large, m_small, &m_order) || !list.SetFilters(filters)) {
        restore();
        return E_OUT_OF_MEMORY;
    }
    const HRESULT hr = list.Save(store);
    // A failed store returns its own code after the restore, and m_applied stays false.
    if (hr != S_OK) {
        restore();
        return hr;
    }
    m_applied = true;
    return S_OK;
}
