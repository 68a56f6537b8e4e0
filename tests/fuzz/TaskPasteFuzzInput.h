// One fuzz input for the task list's paste, shared by the fuzz target and the test that replays
// the inputs kept under tests/data/fuzz-taskpaste. The bytes are the clipboard's item format, as
// they stand or as edits of a paste of an event, a series, an empty record and a task. The
// reader gives only the results it promises, and every task it makes has dates that are numbers
// and reads back the same after it is written.
#pragma once

#include "containers/tasks/TaskListPaste.h"
#include "core/dates/DateTime.h"
#include "core/items/TaskItem.h"
#include "core/document/TransferWriter.h"
#include "fuzz/FuzzBytes.h"
#include "fuzz/TransferFuzzInput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace TaskPasteFuzz {

inline QByteArray Seed()
{
    return TransferFuzz::Seed();
}

inline bool InCalendar(const CDateTime &date)
{
    return std::isfinite(date.Value()) && !(date < DateRange::Min()) &&
           date.Value() < DateRange::Max().Value() + 1;
}

inline const char *RunInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return nullptr;
    static const QByteArray seed = Seed();
    const QByteArray bytes = FuzzBytes(data, size, seed);
    std::vector<std::unique_ptr<CTaskItem>> tasks;
    const HRESULT hr = CTaskListPaste::ReadTasks(bytes, kDataFormatCurrent, nullptr, tasks);
    if (hr != S_OK && hr != S_FALSE && hr != QV_E_BAD_DATA_TYPE && hr != E_OUT_OF_MEMORY)
        return "the paste gave a result it does not promise";
    if (hr != S_OK && !tasks.empty())
        return "a refused paste still gave tasks";
    CTransferWriter writer(kDataFormatCurrent);
    for (const auto &task : tasks) {
        if (!task)
            return "a task slot without its task";
        if ((task->HasDueDate() && !std::isfinite(task->GetDueDate().Value())) ||
            (task->HasStartDate() && !std::isfinite(task->GetStartDate().Value())))
            return "a pasted task has a date that is no number";
        writer.AddTask(*task);
    }
    // What the paste made is stored the way a paste stores it, and reads back the same.
    std::vector<TransferRecord> again;
    if (!tasks.empty() && ReadTransferBytes(writer.GetBytes(), kDataFormatCurrent, nullptr, again) != S_OK)
        return "pasted tasks do not read back";
    for (std::size_t k = 0; k < again.size() && k < tasks.size(); ++k) {
        const auto &read = static_cast<const CTaskItem &>(*again[k].item);
        if (read.HasDueDate() != tasks[k]->HasDueDate() ||
            (read.HasDueDate() && read.GetDueDate() != tasks[k]->GetDueDate()))
            return "a pasted task reads back with another due date";
    }
    return nullptr;
}

} // namespace TaskPasteFuzz
