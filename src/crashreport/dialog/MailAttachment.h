// CMailAttachment: the file the crash mail carries. The report keeps its unique name in the
// report folder; the mail shows it as "bugreport.txt", so a copy under that name is made in
// a new owner-only folder beside it.
#pragma once

#include <QString>

class CMailAttachment
{
  public:
    static constexpr const char *kReportName = "bugreport.txt";

    // The copy's path; the report's own path when no copy could be made (the mail still
    // carries the report, under its own name). Empty for an empty path. The copy stays: the
    // mail composer may read it after this process has ended.
    static QString ReportCopy(const QString &reportPath);
    // Removes a copy ReportCopy made, with its folder (a mail that was never composed leaves
    // nothing behind); the report itself, or any other file, is left alone.
    static void RemoveCopy(const QString &copyPath, const QString &reportPath);
};
