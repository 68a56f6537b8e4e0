// The program's crash reporter set-up: its names, the per-user report folders and the
// settings file, worked out with Qt before any crash so that the handler needs none.
#pragma once

#include "crashreport/handler/CrashReporter.h"

// The report folder is the program's cache folder; the fallback the user's home folder.
CrashReporterSetup MakeProgramCrashSetup();
// Installs the handler with that set-up (once, early in main).
bool InstallProgramCrashReporter();
