// The print job as the item dialogs, reminder windows and view lists reach it: a function the
// program sets once it can print, so these lower layers never include the printing code.
#pragma once

#include <functional>

class CItemKeyArray;

// direct: print without the print dialog, in the Memo style.
using PrintJobFn = std::function<void(bool direct, const CItemKeyArray &keys)>;

void SetPrintJobPort(PrintJobFn print);
bool HasPrintJobPort();
// Starts a print job of the keys; false when nothing can print.
bool RequestPrintJob(bool direct, const CItemKeyArray &keys);
