// One fuzz input for the task list's paste, shared by the fuzz target and the test that replays
// the inputs kept under tests/data/fuzz-taskpaste. The bytes are the clipboard's item format, as
// they stand or as edits of a paste of an event, a series, an empty record and a task. The
// reader gives only the results it promises, and every task it makes has dates that are numbers
// inside the calendar's years, and reads back the same after it is written.
#pragma once

#include "containers/tasks/TaskListPaste.h"
#include "core/dates/DateTime.h"
#include "core/items/TaskItem.h"
#include "core/storage/MemoryStream.h"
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
    for (const auto &task : tasks) {
        if (!task)
            return "a task slot without its task";
        if ((task->HasDueDate() && !InCalendar(task->GetDueDate())) ||
            (task->HasStartDate() && !InCalendar(task->GetStartDate())))
            return "a pasted task has a date outside the calendar";
        CMemoryStream out;
        task->Write(out);
        CMemoryStream in;
        in.Attach(out.GetBuffer(), out.GetPosition());
        CTaskItem again;
        try {
            again.Read(in);
        } catch (...) {
            return "a pasted task does not read back";
        }
        if (again.HasDueDate() != task->HasDueDate() ||
            (task->HasDueDate() && again.GetDueDate() != task->GetDueDate()))
            return "a pasted task reads back with another due date";
    }
    return nullptr;
}

} // namespace TaskPasteFuzz
