// Publishing from a real data file: hostile item texts never reach the pages unescaped, every
// page passes the HTML checker, every link between the pages finds its file and anchor, a failed
// page stops the run without touching what was there, no page ever takes the place of the open
// data file, and an unreadable record costs only its own notes.
#include "output/web/WebPublisher.h"

#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "containers/base/DocumentItemPort.h"
#include "core/document/CalendarDocument.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceBits.h"
#include "output/web/BusyCalendar.h"
#include "output/web/HtmlCalendarWriter.h"
#include "output/web/WebPublishOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace web_test;

namespace {

class WebPublishRunTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_dataPath = m_dir.filePath("calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_dataPath, "Busy <Calendar> & \"Co\"", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_dataPath, "", nullptr, false), S_OK);
        m_site = m_dir.filePath("site");
        QDir().mkpath(m_site);
        SetWebPageOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        SetWebPageOpener({});
        m_doc.CloseCalendarFile();
    }

    void SaveOptions(const CWebPublishOptions &o) { ASSERT_EQ(o.SaveToDataFile(m_doc.GetDataFile()), S_OK); }

    static QString Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Every href and selector value of every page names a page of the folder and, after a #,
    // an anchor of that page.
    void ExpectLinksResolve(const QStringList &pages)
    {
        for (const QString &name : pages) {
            const QString html = Read(m_site + "/" + name);
            auto it = QRegularExpression("(?:href|value)=\"([^\"]*)\"").globalMatch(html);
            while (it.hasNext()) {
                const QString link = it.next().captured(1).replace("&amp;", "&");
                if (link.contains(':'))
                    continue; // web, mail and file addresses from the items and the credit
                const QString file = link.section('#', 0, 0).isEmpty() ? name : link.section('#', 0, 0);
                ASSERT_TRUE(QFile::exists(m_site + "/" + file))
                    << name.toStdString() << " -> " << link.toStdString();
                const QString anchor = link.section('#', 1);
                if (!anchor.isEmpty()) {
                    EXPECT_TRUE(Read(m_site + "/" + file).contains("name=\"" + anchor + "\""))
                        << name.toStdString() << " -> " << link.toStdString();
                }
            }
        }
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_dataPath;
    QString m_site;
    CCalendarDocument m_doc;
    QList<QUrl> m_opened;
};

TEST_F(WebPublishRunTest, HostileTextsArePublishedEscapedValidAndLinked)
{
    FillBusyCalendar(m_doc, 2026, true);
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate details pages" : "details on the month pages");
        QDir(m_site).removeRecursively();
        QDir().mkpath(m_site);
        CWebPublishOptions o;
        o.pastMonths = 1;
        o.futureMonths = 1;
        o.saveNotes = 1;
        o.saveLegend = 1;
        o.insertTitle = 1;
        o.detailsOnSeparatePage = separate;
        SaveOptions(o);
        m_opened.clear();
        const QString main = m_site + "/calendar.html";
        ASSERT_TRUE(CWebPublisher::Publish(m_doc, m_profile.Profile(), main, CDateTime(2026, 6, 15), true));
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(m_opened[0], QUrl::fromLocalFile(main));

        QStringList pages = QDir(m_site).entryList({"*.html"}, QDir::Files, QDir::Name);
        QStringList expected = {"calendar.html", "qv202605.html", "qv202607.html"};
        if (separate)
            expected << "qvd202605.html"
                     << "qvd202606.html"
                     << "qvd202607.html";
        expected.sort();
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(QDir(m_site).entryList(QDir::Files | QDir::Hidden).size(), expected.size())
            << "no temporary files";

        for (const QString &name : pages) {
            const QString html = Read(m_site + "/" + name);
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(html.contains("charset=utf-8"));
            EXPECT_FALSE(html.contains("<script>"));
            EXPECT_FALSE(html.contains("<b>bold"));
            EXPECT_FALSE(html.contains("onmouseover=\""));
            EXPECT_FALSE(html.contains("\"><i>"));
            EXPECT_FALSE(html.contains(QChar(0x01)));
            EXPECT_FALSE(html.contains(QChar(0x7F)));
            EXPECT_FALSE(html.contains("<Calendar>"));
            EXPECT_TRUE(html.contains("&lt;script&gt;alert('x')&lt;/script&gt;"));
            EXPECT_TRUE(html.contains("&quot;double&quot; &amp; 'single' &lt;b&gt;bold&lt;/b&gt;"));
            if (!name.startsWith("qvd")) {
                EXPECT_TRUE(html.contains("<table class=\"tbase\""));
            }
        }
        ExpectLinksResolve(pages);

        const QString tidy = QStandardPaths::findExecutable("tidy");
        if (tidy.isEmpty()) {
            ADD_FAILURE() << "tidy is missing: run scripts/setup.sh";
            continue;
        }
        for (const QString &name : pages) {
            QProcess p;
            p.start(tidy, {"-q", "-e", "-utf8", m_site + "/" + name});
            ASSERT_TRUE(p.waitForFinished(60000));
            // 0 clean, 1 warnings only, 2 errors.
            EXPECT_LT(p.exitCode(), 2) << name.toStdString() << "\n"
                                       << p.readAllStandardError().toStdString();
        }
    }
}

TEST_F(WebPublishRunTest, AFailedPageStopsTheRunAndLeavesThePreviousPages)
{
    FillBusyCalendar(m_doc, 2026, false);
    CWebPublishOptions o;
    o.pastMonths = 1;
    o.futureMonths = 1;
    SaveOptions(o);
    // The user's old page stays as it was; a folder in the first page's place makes it fail.
    QFile old(m_site + "/calendar.html");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old page");
    old.close();
    ASSERT_TRUE(QDir().mkpath(m_site + "/qv202605.html/inside"));

    EXPECT_FALSE(CWebPublisher::Publish(m_doc, m_profile.Profile(), m_site + "/calendar.html",
                                        CDateTime(2026, 6, 1), true));
    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().startsWith("The web page could not be saved:"));
    EXPECT_TRUE(m_messages.LastText().contains("qv202605.html"));
    EXPECT_EQ(Read(m_site + "/calendar.html"), "old page");
    EXPECT_FALSE(QFile::exists(m_site + "/qv202607.html"));
    EXPECT_EQ(QDir(m_site).entryList(QDir::Files | QDir::Hidden), QStringList({"calendar.html"}));

    // A folder that does not exist is the same kind of failure.
    m_messages.shown.clear();
    EXPECT_FALSE(CWebPublisher::Publish(m_doc, m_profile.Profile(), m_dir.filePath("missing/calendar.html"),
                                        CDateTime(2026, 6, 1), true));
    EXPECT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(WebPublishRunTest, ThePagesNeverReplaceTheOpenDataFile)
{
    const QByteArray before = [&] {
        QFile f(m_dataPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    // Another spelling of the same file, and a link to it.
    const QString spelled = m_dir.path() + "/./site/../calendar.qv0";
    ASSERT_TRUE(QFile::link(m_dataPath, m_site + "/calendar.html"));
    for (const QString &path : {spelled, m_site + "/calendar.html"}) {
        m_messages.shown.clear();
        EXPECT_FALSE(CWebPublisher::Publish(m_doc, m_profile.Profile(), path, CDateTime(2026, 6, 1), true));
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_TRUE(m_messages.LastText().contains("is the open data file"));
    }
    QFile f(m_dataPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(m_opened.isEmpty());
}

// One item whose record cannot be read when its notes are fetched loses only its own notes: the
// items after it, on this page and the next, keep theirs, and the failure is reported once.
TEST_F(WebPublishRunTest, AnUnreadableRecordLosesOnlyItsOwnNotes)
{
    auto store = [&](const QString &subject, const CDateTime &start, bool weekly) {
        CEventItem e;
        e.SetSubject(subject);
        e.SetNotes(subject + " notes");
        e.SetStart(start);
        e.SetDuration(CDateSpan(0, 1, 0, 0));
        if (weekly)
            e.SetRecurrence(Recur::Weekly | Recur::Wednesday, 1, 0, start, CDateTime());
        EXPECT_EQ(m_doc.StoreEvent(e, true), S_OK);
        return e.GetRecordId();
    };
    store("Early", CDateTime(2026, 6, 2, 9, 0), false);
    const std::uint32_t broken = store("Broken", CDateTime(2026, 6, 10, 9, 0), true);
    store("Late", CDateTime(2026, 6, 20, 9, 0), false);
    store("July", CDateTime(2026, 7, 20, 9, 0), false);
    CTaskItem task;
    task.SetSubject("Task");
    task.SetNotes("Task notes");
    task.SetDueDate(CDateTime(2026, 6, 25));
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    CWebPublishOptions o;
    o.saveNotes = 1;
    o.futureMonths = 1;
    SaveOptions(o);

    // The month views read the record; only the read for its notes fails.
    class UnreadablePort : public CDocumentItemPort
    {
      public:
        using CDocumentItemPort::CDocumentItemPort;
        using CDocumentItemPort::LoadEvent;
        HRESULT LoadEvent(std::uint32_t recordId, CItemRef &out) override
        {
            return recordId == unreadable ? QV_E_CORRUPT : CDocumentItemPort::LoadEvent(recordId, out);
        }
        std::uint32_t unreadable = 0;
    };
    auto port = std::make_unique<UnreadablePort>(m_doc);
    port->unreadable = broken;
    CHtmlCalendarWriter writer(m_doc);
    writer.SetItemPort(std::move(port));
    ASSERT_EQ(writer.LoadSettings(m_profile.Profile()), S_OK);
    writer.SetMainPageName("calendar.html");
    const CDateTime june(2026, 6, 1), july(2026, 7, 1);
    for (const CDateTime &month : {june, july}) {
        const QString name = month == june ? "calendar.html" : "qv202607.html";
        writer.SetMonthPageName(name);
        ASSERT_TRUE(writer.WritePage(true, true, month, m_site + "/" + name, june, june, july));
    }
    const QString first = Read(m_site + "/calendar.html");
    const QString second = Read(m_site + "/qv202607.html");
    for (const char *notes : {"Early notes", "Late notes", "Task notes"})
        EXPECT_TRUE(first.contains(notes)) << notes;
    EXPECT_TRUE(second.contains("July notes"));
    EXPECT_TRUE(first.contains("Broken"));
    EXPECT_FALSE(first.contains("Broken notes"));
    EXPECT_TRUE(second.contains("Broken"));
    EXPECT_FALSE(second.contains("Broken notes"));
    EXPECT_EQ(m_messages.shown.size(), 1);
}

TEST_F(WebPublishRunTest, ACharsetOfTheUsersOwnGetsCharacterReferences)
{
    CWebPublishOptions o;
    o.pageTitle = QString::fromUtf8("Caf\u00e9 \U0001F600");
    SaveOptions(o);
    m_profile.Profile().WriteString("Web", "CS", "iso-8859-1");
    ASSERT_TRUE(CWebPublisher::Publish(m_doc, m_profile.Profile(), m_site + "/calendar.html",
                                       CDateTime(2026, 6, 1), false));
    QFile f(m_site + "/calendar.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("charset=iso-8859-1"));
    EXPECT_TRUE(bytes.contains("Caf&#233; &#128512; : June 2026"));
    for (char c : bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
    EXPECT_TRUE(m_opened.isEmpty()); // the browser flag was off
}

TEST_F(WebPublishRunTest, TheBackgroundPictureGoesBesideThePages)
{
    const QString picture = m_dir.filePath("pictures/tile one.png");
    QDir().mkpath(m_dir.filePath("pictures"));
    QFile p(picture);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("png");
    p.close();
    CWebPublishOptions o;
    o.useBackgroundPicture = 1;
    o.backgroundPicture = picture;
    SaveOptions(o);
    ASSERT_TRUE(CWebPublisher::Publish(m_doc, m_profile.Profile(), m_site + "/calendar.html",
                                       CDateTime(2026, 6, 1), false));
    EXPECT_TRUE(QFile::exists(m_site + "/tile one.png"));
    EXPECT_TRUE(Read(m_site + "/calendar.html").contains("background-image:url(tile%20one.png);"));
    // The data file keeps the full path.
    CWebPublishOptions stored;
    ASSERT_EQ(stored.LoadFromDataFile(m_doc.GetDataFile()), S_OK);
    EXPECT_EQ(stored.backgroundPicture, picture);
}

// Screenshots of a published month page and its details page for the render gallery; skipped
// without a headless browser.
TEST_F(WebPublishRunTest, RendersOfThePublishedPages)
{
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty())
        GTEST_SKIP() << "no chromium to take the screenshots";
    FillBusyCalendar(m_doc, 2026, false);
    CWebPublishOptions o;
    o.saveNotes = 1;
    o.saveLegend = 1;
    o.insertTitle = 1;
    o.detailsOnSeparatePage = 1;
    o.futureMonths = 1;
    SaveOptions(o);
    ASSERT_TRUE(CWebPublisher::Publish(m_doc, m_profile.Profile(), m_site + "/calendar.html",
                                       CDateTime(2026, 6, 1), false));
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    const struct
    {
        const char *page;
        const char *png;
        const char *size;
    } shots[] = {{"calendar.html", "web_month_page.png", "1280,1400"},
                 {"qvd202606.html", "web_details_page.png", "1000,1400"}};
    for (const auto &shot : shots) {
        const QString png = folder + "/" + shot.png;
        QFile::remove(png);
        QProcess p;
        p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                           QStringLiteral("--window-size=%1").arg(shot.size), "--screenshot=" + png,
                           QUrl::fromLocalFile(m_site + "/" + shot.page).toString()});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_TRUE(QFile::exists(png)) << p.readAllStandardError().toStdString();
    }
}

} // namespace
