// The program's print job function.
#include "editing/base/PrintPort.h"

#include "editing/base/ItemKey.h"

namespace {
PrintJobFn &Port()
{
    static PrintJobFn port;
    return port;
}
} // namespace

void SetPrintJobPort(PrintJobFn print)
{
    Port() = std::move(print);
}

bool HasPrintJobPort()
{
    return static_cast<bool>(Port());
}

bool RequestPrintJob(bool direct, const CItemKeyArray &keys)
{
    if (!Port())
        return false;
    // A copy: the job may outlive the caller's list (an editor closing under it).
    const CItemKeyArray copy = keys;
    Port()(direct, copy);
    return true;
}
