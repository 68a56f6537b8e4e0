// Carrying items over to their type's new name.
#include "shell/options/ItemTypeRename.h"

#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"

#include <vector>

namespace {
// The first pair whose first name matches wins. An empty item type never matches, so items of no
// type are left alone.
const QString *NewNameOf(const std::vector<std::pair<QString, QString>> &renames, const QString &name)
{
    for (const auto &[from, to] : renames)
        if (!name.isEmpty() && name.compare(from, Qt::CaseInsensitive) == 0)
            return &to;
    return nullptr;
}
} // namespace

HRESULT CItemTypeRename::CarryItems(CCalendarDocument &document,
                                    const std::vector<std::pair<QString, QString>> &renames, int *carried)
{
    int count = 0;
    // Cleared before the early return, so a call that changes nothing reports 0.
    if (carried)
        *carried = 0;
    if (renames.empty() || !document.IsOpen() || document.IsReadOnly())
        return S_OK;
    // The ids first: the file is not changed under its own enumeration.
    std::vector<std::uint32_t> events, tasks;
    // A failed event enumeration leaves hr failing, so neither the task enumeration nor either
    // loop runs.
    HRESULT hr = document.EnumAllEvents([&](std::uint32_t id) {
        events.push_back(id);
        return S_OK;
    });
    if (hr == S_OK)
        hr = document.EnumAllTasks([&](std::uint32_t id) {
            tasks.push_back(id);
            return S_OK;
        });
    for (std::size_t i = 0; hr == S_OK && i < events.size(); ++i) {
        CEventItem event(events[i]);
        hr = document.LoadEvent(event);
        // A failed load leaves `to` null, and the continue then meets the loop test with hr
        // failing, which ends the pass.
        const QString *to = hr == S_OK ? NewNameOf(renames, event.GetItemTypeName()) : nullptr;
        if (!to)
            continue;
        // Each item is matched once, by the name it was loaded with. So a swap of A to B and B to
        // A moves items both ways rather than back again.
        event.SetItemTypeName(*to);
        hr = document.StoreEvent(event, false);
        count += hr == S_OK;
    }
    for (std::size_t i = 0; hr == S_OK && i < tasks.size(); ++i) {
        CTaskItem task(tasks[i]);
        hr = document.LoadTask(task);
        const QString *to = hr == S_OK ? NewNameOf(renames, task.GetItemTypeName()) : nullptr;
        if (!to)
            continue;
        task.SetItemTypeName(*to);
        hr = document.StoreTask(task, false);
        count += hr == S_OK;
    }
    // Written even after a failure, counting the stores that succeeded before it.
    if (carried)
        *carried = count;
    return hr;
}
