// CZoomListPort: the containers' view of the open zoom-day list.
#pragma once

#include "containers/base/ContainerPorts.h"

class CZoomListPort : public IZoomListPort
{
  public:
    bool IsOpen() const override;
    // The open list itself: it runs its own commands on its rows.
    ICommandTarget *GetCommandTarget() const override;
    void TakeFocus() override;
};
