// The document's store operations for the task editor.
#include "editing/task/DocumentTaskStore.h"

#include "core/document/CalendarDocument.h"
#include "core/document/MainWindowSink.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"

HRESULT CDocumentTaskStore::LoadTask(CTaskItem &task)
{
    return m_document.LoadTask(task);
}

HRESULT CDocumentTaskStore::StoreTask(CTaskItem &task)
{
    // Every store from the task editor passes true as the document's second argument.
    return m_document.StoreTask(task, true);
}

HRESULT CDocumentTaskStore::DeleteTask(std::uint32_t recordId)
{
    // Deleting by record id passes false for both of the document's flags.
    return m_document.DeleteTask(recordId, false, false);
}

HRESULT CDocumentTaskStore::SaveTaskRef(CItemRef &holder)
{
    return m_document.SaveTaskRef(holder);
}

HRESULT CDocumentTaskStore::DeleteHeldTask(CItemRef &holder, bool oneOccurrence)
{
    const CTaskItem *task = holder.GetTask();
    // A nonzero keep mark is passed to the document as a reference held outside the editor. A
    // holder without a task passes false.
    const bool externalRef = task && task->GetKeepMark() != 0;
    return m_document.DeleteTaskAndNotify(holder.GetRecordId(), holder.GetOccurrenceDate(), externalRef,
                                          oneOccurrence);
}

void CDocumentTaskStore::RefreshItem(const CTaskItem &task)
{
    // Whatever opened the editor, the main window's view shows the stored task.
    if (IMainWindowSink *window = m_window ? m_window : m_windowSource ? m_windowSource() : nullptr) {
        window->RefreshItemInView(task);
        // The view selects the stored task by its record id and due date after redrawing it.
        window->SelectSavedItem(task.GetRecordId(), task.GetDueDate());
    }
}
