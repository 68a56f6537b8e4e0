// CWebPublisher: one publishing run after the dialog's OK: the background picture beside the
// pages, every page of the plan, and the first page in the browser when all were written.
#pragma once

#include "core/dates/DateTime.h"

#include <QString>
#include <QUrl>
#include <functional>

class CCalendarDocument;
class CProfile;
class CWebPublishOptions;

// Opens a page in the user's browser; tests record the call instead.
using WebPageOpener = std::function<bool(const QUrl &)>;
void SetWebPageOpener(WebPageOpener opener);
// The desktop's URL handler.
bool OpenWebPage(const QUrl &url);

class CWebPublisher
{
  public:
    // Publishes the open calendar with the given options, or without them those stored in its
    // data file; true when every page was written. Failures are reported to the user.
    static bool Publish(CCalendarDocument &document, const CProfile &profile, const QString &path,
                        const CDateTime &initialMonth, bool openInBrowser,
                        const CWebPublishOptions *chosen = nullptr);
};
