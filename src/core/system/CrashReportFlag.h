// The process-wide "crash report in progress" flag: set by the crash reporter when it starts
// handling a crash; while it is set the reminder scan and the due check do nothing. Safe to
// set from a signal handler.
#pragma once

void SetCrashReportInProgress(bool inProgress);
bool IsCrashReportInProgress();

// What the crash reporter does for each thread the program starts (a signal stack of the
// thread's own, so that a stack overflow there is reported too). Every thread the program
// starts calls PrepareThreadForCrashReports first; with no reporter installed it does nothing.
void SetCrashThreadPreparer(bool (*prepare)());
void PrepareThreadForCrashReports();
