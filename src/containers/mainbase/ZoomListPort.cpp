/*
 * Each call asks CDayZoomList::Current for the open list; with none, IsOpen is false, the target
 * null and focus untouched.
 */
#include "containers/mainbase/ZoomListPort.h"

#include "views/zoom/DayZoomList.h"

bool CZoomListPort::IsOpen() const
{
    return CDayZoomList::Current() != nullptr;
}

ICommandTarget *CZoomListPort::GetCommandTarget() const
{
    return CDayZoomList::Current();
}

void CZoomListPort::TakeFocus()
{
    if (CDayZoomList *list = CDayZoomList::Current())
        list->setFocus();
}
