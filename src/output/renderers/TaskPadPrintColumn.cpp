/*
 * Reads the document's tasks once into owned CTaskItem objects; each PrintColumn call then clears
 * the shared view, gives it that page's days and today, refills it from the stored tasks, sorts
 * and draws it, so one page's rows never carry into the next.
 */
#include "output/renderers/TaskPadPrintColumn.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewContainer.h"
#include "core/dates/DateRules.h"
#include "core/items/TaskItem.h"

CTaskPadPrintColumn::CTaskPadPrintColumn(IContainerDocument &document, const CActiveFilter *filter,
                                         const QFont &font, bool colour)
    : m_view(CTaskPadPrintView::LoadSettings())
{
    m_view.SetActiveFilter(filter);
    m_view.SetShowHidden(CViewContainer::IsShowingHiddenItems());
    m_view.SetFont(font);
    m_view.SetColour(colour);
    // A task that cannot be read is left out of the column as it is out of the screen TaskPad.
    document.EnumTasks([&](std::uint32_t id) -> HRESULT {
        auto task = std::make_unique<CTaskItem>(id);
        // Only an exact S_OK keeps the task, and the callback returns S_OK regardless, so one
        // failed load does not stop the enumeration.
        if (document.LoadTask(*task) == S_OK)
            m_tasks.push_back(std::move(task));
        return S_OK;
    });
}

CTaskPadPrintColumn::~CTaskPadPrintColumn() = default;

void CTaskPadPrintColumn::PrintColumn(QPainter &painter, const CPrintUnits &units, const PrintRect &box,
                                      const CDateTime &first, int days)
{
    m_view.Clear();
    m_view.SetPeriod(first, days, GetToday());
    for (const auto &task : m_tasks)
        m_view.AddTaskIfPasses(*task);
    m_view.Sort();
    m_view.PrintColumn(painter, units, box);
}
