// The main window's print tests reach the printing system's client library, whose thread-local
// blocks the leak checker's tracer cannot walk (it crashed at exit); that library's and GLib's
// own per-thread state is left out of the leak report instead.
#include "TestPaths.h"

extern "C" const char *__lsan_default_options()
{
    return "use_tls=0:suppressions=" TESSIVO_TEST_DATA_DIR "/sanitizer/lsan-shell.supp";
}
