// The program's print job function.
#include "editing/base/PrintPort.h"

#include "editing/base/ItemKey.h"

namespace {
PrintJobFn &PrintJobSlot()
{
    static PrintJobFn port;
    return port;
}
} // namespace

void SetPrintJobPort(PrintJobFn print)
{
    PrintJobSlot() = std::move(print);
}

bool HasPrintJobPort()
{
    return static_cast<bool>(PrintJobSlot());
}

bool RequestPrintJob(bool direct, const CItemKeyArray &keys)
{
    if (!PrintJobSlot())
        return false;
    // A copy: the job may outlive the caller's list (an editor closing under it).
    const CItemKeyArray copy = keys;
    PrintJobSlot()(direct, copy);
    return true;
}
