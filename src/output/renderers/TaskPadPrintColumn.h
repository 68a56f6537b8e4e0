// CTaskPadPrintColumn: the TaskPad column of Week and Month pages, the same printed TaskPad as
// beside Day pages, over the tasks of the open calendar.
#pragma once

#include "output/renderers/CalendarPrintPages.h"
#include "output/renderers/TaskPadPrintView.h"

#include <memory>
#include <vector>

class CActiveFilter;
class CTaskItem;
class IContainerDocument;

class CTaskPadPrintColumn : public ITaskPadPrintColumn
{
  public:
    // Reads every task of the document once; the column then picks each page's own.
    CTaskPadPrintColumn(IContainerDocument &document, const CActiveFilter *filter, const QFont &font,
                        bool colour);
    ~CTaskPadPrintColumn() override;

    void PrintColumn(QPainter &painter, const CPrintUnits &units, const PrintRect &box, const CDateTime &first,
                     int days) override;

  private:
    CTaskPadPrintView m_view;
    std::vector<std::unique_ptr<CTaskItem>> m_tasks;
};
