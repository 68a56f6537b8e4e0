// Where the General page's Browse... starts, for the name in the field, against real folders.
#include "output/web/WebGeneralModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WebGeneralModelTest, BrowseStartsWhereTheNameLeads)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString web = root.filePath("Web");
    const QString pages = root.filePath("pages");
    ASSERT_TRUE(QDir().mkpath(web));
    ASSERT_TRUE(QDir().mkpath(pages));
    QFile existing(QDir(pages).filePath("old.html"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString missing = root.filePath("missing");

    struct Case
    {
        QString name;
        QString folder;
        QString fileName;
    };
    const Case cases[] = {
        {"", web, ""},                                    // nothing typed: the Web folder
        {"   ", web, ""},                                 // spaces only, the same
        {pages, pages, ""},                               // an existing folder
        {pages + "/", pages, ""},                         // a folder by its trailing slash
        {missing + "/", "", ""},                          // a folder that is not there: no start
        {missing, root.path(), "missing"},                // a new name in an existing folder
        {pages + "/old.html", pages, "old.html"},         // an existing file: its folder, its name
        {pages + "/new.html", pages, "new.html"},         // a new file in an existing folder
        {missing + "/new.html", "", "new.html"},          // a new file in a missing folder
        {"report.html", web, "report.html"},              // a bare name is in the Web folder
        {" " + pages + "/new.html ", pages, "new.html"},  // trimmed as the check trims
    };
    for (const Case &c : cases) {
        const CWebGeneralModel::BrowseStart start = CWebGeneralModel::BrowseStartFor(c.name, web);
        EXPECT_EQ(start.folder, c.folder) << c.name.toStdString();
        EXPECT_EQ(start.fileName, c.fileName) << c.name.toStdString();
    }
}

TEST(WebGeneralModelTest, BrowseStartPathJoinsWhatIsKnown)
{
    using S = CWebGeneralModel::BrowseStart;
    EXPECT_EQ((S{"/srv/web", ""}.Path()), "/srv/web");
    EXPECT_EQ((S{"", "a.html"}.Path()), "a.html");
    EXPECT_EQ((S{"/srv/web", "a.html"}.Path()), "/srv/web/a.html");
    EXPECT_EQ((S{"", ""}.Path()), "");
}

} // namespace
