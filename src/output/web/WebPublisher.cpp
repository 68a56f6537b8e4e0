// The publishing run.
#include "output/web/WebPublisher.h"

#include "core/document/CalendarDocument.h"
#include "core/storage/FileReplace.h"
#include "core/storage/SameFile.h"
#include "core/system/Messages.h"
#include "output/web/HtmlCalendarWriter.h"
#include "output/web/WebPagePlan.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The opener is a function-local static, so it is built on first use and every later call of
// SetWebPageOpener or OpenWebPage sees that same object.
WebPageOpener &Opener()
{
    static WebPageOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

// An empty function puts back the desktop handler, so OpenWebPage always has a callable opener to
// call.
void SetWebPageOpener(WebPageOpener opener)
{
    if (opener)
        Opener() = std::move(opener);
    else
        Opener() = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

bool OpenWebPage(const QUrl &url)
{
    return Opener()(url);
}

// Steps run in order: settings into the writer, the plan, the data-file clash check, the
// background picture, then every page. The run returns false at the first failure, and pages
// written before it stay on disk.
bool CWebPublisher::Publish(CCalendarDocument &document, const CProfile &profile, const QString &path,
                            const CDateTime &initialMonth, bool openInBrowser,
                            const CWebPublishOptions *chosen)
{
    CHtmlCalendarWriter writer(document);
    const HRESULT hr = writer.LoadSettings(profile, chosen);
    if (hr != S_OK) {
        ReportError(hr);
        return false;
    }
    // The plan is built from the options LoadSettings just produced, and the main page name is
    // given to the writer before any page is written.
    const WebPagePlan plan = WebPagePlan::Make(path, initialMonth, writer.Options());
    writer.SetMainPageName(plan.mainPageName);

    // No page may take the place of the open data file.
    const QString dataFile = document.GetDataFile().GetPath();
    // Every month page and every separate details page is checked before anything is written, so a
    // clash stops the run with no page replaced.
    for (const WebPlannedPage &page : plan.pages)
        for (const QString &target :
             {page.path, page.detailsPageName.isEmpty() ? QString() : plan.folder + page.detailsPageName})
            if (IsSameFile(target, dataFile)) {
                ShowErrorText(QStringLiteral("%1 is the open data file and cannot be replaced by a web page.")
                                  .arg(QDir::toNativeSeparators(target)));
                return false;
            }

    // The picture goes beside the pages, and the style sheet names it by its bare name.
    const CWebPublishOptions &options = writer.Options();
    if (options.useBackgroundPicture && !options.backgroundPicture.isEmpty() &&
        QFileInfo(options.backgroundPicture).isFile()) {
        const QString name = QFileInfo(options.backgroundPicture).fileName();
        const QString target = plan.folder + name;
        // When the picture already sits in the output folder, source and target are the same file
        // and the copy is skipped.
        if (!IsSameFile(options.backgroundPicture, target)) {
            // A failed copy only leaves the page without its picture.
            QFile picture(options.backgroundPicture);
            if (picture.open(QIODevice::ReadOnly))
                CFileReplace::WriteWhole(target, picture.readAll());
        }
        // The bare name is set even when the copy was skipped or failed, so the style sheet still
        // names the picture.
        writer.SetBackgroundPicture(name);
    }

    // One writer serves every page, so each page's month and details names are set again before
    // its WritePage calls.
    for (const WebPlannedPage &page : plan.pages) {
        writer.SetMonthPageName(page.monthPageName);
        writer.SetDetailsPageName(page.detailsPageName);
        if (!writer.WritePage(page.writeCalendar, page.detailsOnPage, page.month, page.path,
                              plan.initialMonth, plan.firstMonth, plan.lastMonth))
            return false;
        // A details page is written with no calendar and with details, into the plan's folder
        // beside its month page.
        if (!page.detailsPageName.isEmpty() &&
            !writer.WritePage(false, true, page.month, plan.folder + page.detailsPageName, plan.initialMonth,
                              plan.firstMonth, plan.lastMonth))
            return false;
    }
    // The browser is opened only after every page was written, and its result is ignored, so a
    // failed open does not fail the run.
    if (openInBrowser)
        OpenWebPage(QUrl::fromLocalFile(path));
    return true;
}
