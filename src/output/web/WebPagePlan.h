// WebPagePlan: which files a publishing run writes: the months of the range, the user's file for
// the initial month and "qvYYYYMM.html" for the others, and "qvdYYYYMM.html" for details that go
// on pages of their own.
#pragma once

#include "core/dates/DateTime.h"

#include <QString>
#include <vector>

class CWebPublishOptions;

struct WebPlannedPage
{
    CDateTime month;
    QString path;          // the month page
    QString monthPageName; // its file name
    bool writeCalendar = true;
    bool detailsOnPage = false;
    QString detailsPageName; // the separate details page, or empty
};

struct WebPagePlan
{
    QString folder;       // with its trailing separator
    QString mainPageName; // the user's file name
    CDateTime initialMonth;
    CDateTime firstMonth;
    CDateTime lastMonth;
    std::vector<WebPlannedPage> pages;

    // The plan for the user's path, the initial month (any day of it) and the options' counts.
    static WebPagePlan Make(const QString &path, const CDateTime &initial, const CWebPublishOptions &options);
    // "qv200809.html", "qvd200809.html".
    static QString MonthPageName(const CDateTime &month);
    static QString DetailsPageName(const CDateTime &month);
};
