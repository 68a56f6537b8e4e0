// Publishing from a real data file: hostile item texts never reach the pages unescaped, every
// page passes the HTML checker, every link between the pages finds its file and anchor, a failed
// page stops the run without touching what was there, no page ever takes the place of the open
// data file, and an unreadable record costs only its own notes. A headless browser draws a month
// page and a details page: the grid's cells lie where the month's layout puts them.
#include "output/web/WebPublisher.h"

#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "containers/base/DocumentItemPort.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceBits.h"
#include "output/web/BusyCalendar.h"
#include "output/web/HtmlCalendarWriter.h"
#include "output/web/WebPublishOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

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

    // Every href and selector value of every page, read as a browser reads a link beside the
    // page, names a page of the folder and, after a #, an anchor of that page.
    void ExpectLinksResolve(const QStringList &pages)
    {
        static const QStringList kAddressSchemes = {"http", "https", "ftp", "file", "mailto"};
        std::map<QString, QString> read; // each page read once, however many links name it
        auto Page = [&](const QString &file) -> const QString & {
            auto it = read.find(file);
            return it != read.end() ? it->second : read.emplace(file, Read(file)).first->second;
        };
        for (const QString &name : pages) {
            const QString html = Read(m_site + "/" + name);
            const QUrl page = QUrl::fromLocalFile(m_site + "/" + name);
            auto it = QRegularExpression("(?:href|value)=\"([^\"]*)\"").globalMatch(html);
            while (it.hasNext()) {
                const QString link = it.next().captured(1).replace("&amp;", "&");
                const QUrl url(link);
                if (kAddressSchemes.contains(url.scheme().toLower()))
                    continue; // web, mail and file addresses from the items and the credit
                const QUrl target = page.resolved(url);
                ASSERT_TRUE(target.isLocalFile()) << name.toStdString() << " -> " << link.toStdString();
                const QString file = target.toLocalFile();
                ASSERT_TRUE(QFileInfo(file).isFile()) << name.toStdString() << " -> " << link.toStdString();
                const QString anchor = target.fragment();
                if (!anchor.isEmpty()) {
                    EXPECT_TRUE(Page(file).contains("name=\"" + anchor + "\""))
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

// The addresses a person writes in a note, in each form the page links, and where the link must
// go: the address as written, or with the scheme the form stands for.
const std::pair<const char *, const char *> kLinkForms[] = {
    {"http://plain.example/a?b=1&c=2", "http://plain.example/a?b=1&c=2"},
    {"HTTPS://Secure.example/Path", "HTTPS://Secure.example/Path"},
    {"www.map.example/?ll=52.1,13.4", "http://www.map.example/?ll=52.1,13.4"},
    {"http://app.example/#!/start", "http://app.example/#!/start"},
    {"https://wiki.example/Foo_(bar)", "https://wiki.example/Foo_(bar)"},
    {"https://de.example/K\u00f6ln", "https://de.example/K\u00f6ln"},
    {"ftp.files.example/pub", "ftp://ftp.files.example/pub"},
    {"ftp://ftp2.example/x;type=a", "ftp://ftp2.example/x;type=a"},
    {"file:///srv/share/plan.txt", "file:///srv/share/plan.txt"},
    {"mailto:Team@Example.org", "mailto:Team@Example.org"},
    {"j\u00f6rg@example.de", "mailto:j\u00f6rg@example.de"},
};

// What each form is written in: inside brackets and quotes, before sentence punctuation.
QString LinkFormsNote()
{
    QString note = QStringLiteral("Links:\r\n");
    int i = 0;
    for (const auto &[written, href] : kLinkForms) {
        const QString address = QString::fromUtf8(written);
        switch (i++ % 4) {
        case 0:
            note += address + QStringLiteral(".\r\n");
            break;
        case 1:
            note += QStringLiteral("(see ") + address + QStringLiteral("), ");
            break;
        case 2:
            note += QStringLiteral("\u201c") + address + QStringLiteral("\u201d; ");
            break;
        default:
            note += QStringLiteral("<") + address + QStringLiteral(">!\r\n");
        }
    }
    return note;
}

// Every page of every kind a publish writes (month pages with the grid and the details, with the
// grid alone, with the details alone, separate details pages), of a calendar full of hostile
// texts and links: the texts are escaped, the HTML checker finds no error, no id or anchor name
// is used twice on a page, each link between the pages finds its page and anchor, and each link
// a note or subject wrote goes to the address it wrote.
TEST_F(WebPublishRunTest, HostileTextsArePublishedEscapedValidAndLinked)
{
    FillBusyCalendar(m_doc, 2026, true);
    {
        CEventItem e;
        e.SetSubject(QStringLiteral("Plans at www.plans.example/a,b"));
        e.SetNotes(LinkFormsNote());
        e.SetStart(CDateTime(2026, 6, 10, 9, 0));
        e.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
    }
    // The addresses the busy calendar's texts write, and those of the item above.
    std::set<QString> written = {QStringLiteral("http://www.example.org/x"), QStringLiteral("http://www.evil.example"),
                                 QStringLiteral("mailto:x@y.example"),
                                 QStringLiteral("http://www.plans.example/a,b")};
    for (const auto &form : kLinkForms)
        written.insert(QString::fromUtf8(form.second));
    // The very long address runs on into the word the busy calendar writes after its full stop;
    // a subject keeps its first 255 characters, and so the start of the address.
    const QRegularExpression longAddress(QStringLiteral("^http://long\\.example/a+(\\.[A-Za-z]+)?$"));
    auto IsWritten = [&](const QString &href) {
        return written.count(href) == 1 || longAddress.match(href).hasMatch();
    };
    const QString tidy = QStandardPaths::findExecutable("tidy");
    if (tidy.isEmpty())
        ADD_FAILURE() << "tidy is missing: run scripts/setup.sh";

    const struct
    {
        const char *name;
        bool calendar, details, separate, fixed;
    } variants[] = {
        {"grid and details on the month pages", true, true, false, false},
        {"grid and separate details pages", true, true, true, true},
        {"details alone", false, true, true, false},
        {"grid alone", true, false, false, true},
    };
    for (const auto &v : variants) {
        SCOPED_TRACE(v.name);
        QDir(m_site).removeRecursively();
        QDir().mkpath(m_site);
        CWebPublishOptions o;
        o.pastMonths = 1;
        o.futureMonths = 1;
        o.saveCalendar = v.calendar;
        o.saveDetails = v.details;
        o.saveNotes = 1;
        o.saveLegend = 1;
        o.insertTitle = 1;
        o.detailsOnSeparatePage = v.separate;
        o.useFixedWidth = v.fixed;
        o.pageWidth = 700;
        o.useFixedFontSize = v.fixed;
        SaveOptions(o);
        m_opened.clear();
        const QString main = m_site + "/calendar.html";
        ASSERT_TRUE(CWebPublisher::Publish(m_doc, m_profile.Profile(), main, CDateTime(2026, 6, 15), true));
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(m_opened[0], QUrl::fromLocalFile(main));

        QStringList pages = QDir(m_site).entryList({"*.html"}, QDir::Files, QDir::Name);
        QStringList expected = {"calendar.html", "qv202605.html", "qv202607.html"};
        if (v.calendar && v.details && v.separate)
            expected << "qvd202605.html"
                     << "qvd202606.html"
                     << "qvd202607.html";
        expected.sort();
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(QDir(m_site).entryList(QDir::Files | QDir::Hidden).size(), expected.size())
            << "no temporary files";

        std::set<QString> linkedInJune;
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
            EXPECT_EQ(html.contains("<table class=\"tbase\""), !name.startsWith("qvd") && v.calendar);

            // No id or anchor name twice: they share one name space.
            std::map<QString, int> names;
            auto ids = QRegularExpression("<[a-z]+[^>]*?\\s(?:id|name)=\"([^\"]*)\"").globalMatch(html);
            while (ids.hasNext()) {
                const QRegularExpressionMatch m = ids.next();
                // A form's id and name are one and the same.
                if (!m.captured(0).startsWith("<form"))
                    ++names[m.captured(1)];
            }
            EXPECT_GT(names.size(), 0u);
            for (const auto &[id, count] : names)
                EXPECT_EQ(count, 1) << "used twice: " << id.toStdString();

            // Every link out of the pages goes to an address a text wrote, whole.
            const QString credit = QRegularExpression("Created by <a href=\"([^\"]*)\"").match(html).captured(1);
            auto hrefs = QRegularExpression("href=\"([^\"]*)\"").globalMatch(html);
            while (hrefs.hasNext()) {
                const QString href = hrefs.next().captured(1).replace("&amp;", "&");
                if (!href.contains(':') || href == credit)
                    continue;
                EXPECT_TRUE(IsWritten(href)) << "a link to what no text wrote: " << href.toStdString();
                if (name == "calendar.html" || name == "qvd202606.html")
                    linkedInJune.insert(href);
            }

            if (tidy.isEmpty())
                continue;
            QProcess p;
            p.start(tidy, {"-q", "-e", "-utf8", m_site + "/" + name});
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString report = QString::fromUtf8(p.readAllStandardError());
            // 0 clean, 1 warnings only, 2 errors.
            EXPECT_LT(p.exitCode(), 2) << report.toStdString();
            EXPECT_FALSE(report.contains("already defined")) << report.toStdString();
            EXPECT_FALSE(report.contains("discarding")) << report.toStdString();
        }
        // The June page with the item's notes (or its subject, in the grid without details)
        // links each address where the note says.
        if (v.details) {
            for (const auto &form : kLinkForms)
                EXPECT_EQ(linkedInJune.count(QString::fromUtf8(form.second)), 1u) << form.first;
        }
        EXPECT_EQ(linkedInJune.count("http://www.plans.example/a,b"), 1u);
        ExpectLinksResolve(pages);
    }
}

// A main page whose name holds what a link reads as a query, a scheme or an entity is linked
// from the other pages by its whole name.
TEST_F(WebPublishRunTest, TheMainPageIsLinkedByItsWholeName)
{
    FillBusyCalendar(m_doc, 2026, false);
    CWebPublishOptions o;
    o.pastMonths = 1;
    o.futureMonths = 1;
    o.detailsOnSeparatePage = 1;
    SaveOptions(o);
    const QString name = QStringLiteral("plan?v:2;x'&y\u00e9.html");
    ASSERT_TRUE(CWebPublisher::Publish(m_doc, m_profile.Profile(), m_site + "/" + name, CDateTime(2026, 6, 15), false));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    const QStringList pages = QDir(m_site).entryList({"*.html"}, QDir::Files, QDir::Name);
    ASSERT_TRUE(pages.contains(name));
    ASSERT_EQ(pages.size(), 6);
    ExpectLinksResolve(pages);
    // The other months' selectors and the June details page lead back to it.
    for (const QString &other : {QStringLiteral("qv202605.html"), QStringLiteral("qvd202606.html")})
        EXPECT_TRUE(Read(m_site + "/" + other).contains("plan%3Fv%3A2;x'&amp;y%C3%A9.html")) << other.toStdString();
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

// The published pages as a browser shows them: a headless chromium takes screenshots of a month
// page and its details page (into the render gallery) and the tests read the pixels back.
namespace render {

QRgb Rgb(std::uint32_t colorref)
{
    return qRgb(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 &&
           std::abs(qBlue(a) - qBlue(b)) <= 4;
}

// The colour most pixels of the area have.
QRgb Mode(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb best = 0;
    int most = -1;
    for (const auto &[colour, n] : counts)
        if (n > most) {
            best = colour;
            most = n;
        }
    return best | 0xFF000000;
}

// Runs of pixels of `colour` along a line: their first positions and lengths.
std::vector<std::pair<int, int>> Runs(const QImage &image, QPoint from, QPoint step, QRgb colour)
{
    std::vector<std::pair<int, int>> runs;
    for (QPoint at = from; image.rect().contains(at); at += step) {
        const int pos = step.x() != 0 ? at.x() : at.y();
        if (!Near(image.pixel(at), colour))
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == pos)
            ++runs.back().second;
        else
            runs.emplace_back(pos, 1);
    }
    return runs;
}

QString Describe(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

} // namespace render

class PublishedPageRenderTest : public WebPublishRunTest
{
  protected:
    void SetUp() override
    {
        WebPublishRunTest::SetUp();
        // A Monday to Friday week, so the weekend's cells have a colour of their own.
        SetWorkWeekMask(0x3E);
        m_chromium = QStandardPaths::findExecutable("chromium");
        if (m_chromium.isEmpty())
            GTEST_FAIL() << "chromium is missing: run scripts/setup.sh --tests";
        // A month with a little on most weeks: timed items, an all-day day off, a three-day
        // conference, a task, a long subject, and a quiet last week.
        auto event = [&](const QString &subject, const CDateTime &start, const CDateSpan &length) {
            CEventItem e;
            e.SetSubject(subject);
            e.SetNotes(subject + QStringLiteral(" notes: see https://intra.example/") + subject.left(4));
            e.SetStart(start);
            e.SetDuration(length);
            EXPECT_EQ(m_doc.StoreEvent(e, true), S_OK);
        };
        const CDateSpan hour(0, 1, 0, 0);
        event("Standup", CDateTime(2026, 6, 1, 9, 0), hour);
        event("Dentist", CDateTime(2026, 6, 3, 15, 30), hour);
        event("Conference", CDateTime(2026, 6, 9), CDateSpan(3.0));
        event("Day off", CDateTime(2026, 6, 15), CDateSpan(1.0));
        event("Quarterly planning with the whole team and the guests from the other office",
              CDateTime(2026, 6, 17, 13, 0), CDateSpan(0, 3, 0, 0));
        event("Picnic", CDateTime(2026, 6, 20, 12, 0), CDateSpan(0, 4, 0, 0));
        CTaskItem task;
        task.SetSubject("Send the figures");
        task.SetDueDate(CDateTime(2026, 6, 23));
        EXPECT_EQ(m_doc.StoreTask(task, true), S_OK);

        // Colours no text uses, so every part of the grid is told by its colour alone.
        m_options.saveNotes = 1;
        m_options.saveLegend = 1;
        m_options.insertTitle = 1;
        m_options.detailsOnSeparatePage = 1;
        m_options.futureMonths = 1;
        m_options.borderColor = 0x0000FF; // red
        m_options.weekdayBackOn = 1;
        m_options.weekdayBackColor = 0x783C3C; // dark blue
        m_options.cellBackOn = 1;
        m_options.cellBackColor = 0xCDFAFF; // lemon
        m_options.otherCellBackOn = 1;
        m_options.otherCellBackColor = 0xDCDCDC; // grey
        m_options.weekendCellBackOn = 1;
        m_options.weekendCellBackColor = 0xFFE6C8; // light blue
        m_options.detailsDateBackOn = 1;
        m_options.detailsDateBackColor = 0x80FF80; // light green
        SaveOptions(m_options);
        ASSERT_TRUE(CWebPublisher::Publish(m_doc, m_profile.Profile(), m_site + "/calendar.html",
                                           CDateTime(2026, 6, 1), false));
        // The month as the pages were laid out.
        CHtmlCalendarWriter writer(m_doc);
        ASSERT_EQ(writer.LoadSettings(m_profile.Profile()), S_OK);
        ASSERT_EQ(writer.LayOutMonth(CDateTime(2026, 6, 1), true, m_june), S_OK);
    }

    void TearDown() override
    {
        SetWorkWeekMask(m_savedMask);
        WebPublishRunTest::TearDown();
    }

    // The page as the browser draws it in a window of the size; also kept in the gallery.
    QImage Screenshot(const QString &page, const QString &png, QSize window)
    {
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
        QDir().mkpath(folder);
        const QString path = folder + "/" + png;
        QFile::remove(path);
        QTemporaryDir profile; // a fresh browser profile, thrown away after
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(m_chromium,
                {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--hide-scrollbars", "--force-device-scale-factor=1", "--user-data-dir=" + profile.path(),
                 "--screenshot=" + path,
                 QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                 QUrl::fromLocalFile(m_site + "/" + page).toString()});
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        const QImage image(path);
        EXPECT_FALSE(image.isNull()) << p.readAll().right(2000).toStdString();
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // Not blank: much of the page is drawn, in many colours.
    static void ExpectNotBlank(const QImage &image)
    {
        ASSERT_FALSE(image.isNull());
        int drawn = 0;
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb c = image.pixel(x, y);
                drawn += c != qRgb(255, 255, 255);
                colours.insert(c);
            }
        EXPECT_GT(drawn, image.width() * image.height() / 4 / 20);
        EXPECT_GT(colours.size(), 20u);
    }

    int m_savedMask = GetWorkWeekMask();
    QString m_chromium;
    CWebPublishOptions m_options;
    WebMonthLayout m_june;
};

TEST_F(PublishedPageRenderTest, MonthPageShowsTheGridWhereTheLayoutPutsIt)
{
    using namespace render;
    const QImage page = Screenshot("calendar.html", "web_month_page.png", QSize(1280, 1200));
    ExpectNotBlank(page);
    const QRgb border = Rgb(m_options.borderColor), header = Rgb(m_options.weekdayBackColor);

    // The header row: the weekday names' band, down the first column.
    const int firstColumnX = page.width() / 14;
    const auto headerRuns = Runs(page, QPoint(firstColumnX, 0), QPoint(0, 1), header);
    ASSERT_FALSE(headerRuns.empty()) << "no weekday row";
    const int headerTop = headerRuns.front().first;
    const int headerMiddle = headerTop + 4;
    // Seven columns of equal width across the page, parted by the grid's lines.
    const auto lines = Runs(page, QPoint(0, headerMiddle), QPoint(1, 0), border);
    ASSERT_EQ(lines.size(), 8u) << "the table's two sides and six lines between the columns";
    const int gridWidth = lines.back().first - lines.front().first;
    EXPECT_GT(gridWidth, page.width() * 9 / 10) << "the grid spans the page";
    std::vector<QRect> columns;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const int left = lines[i].first + lines[i].second, right = lines[i + 1].first - 1;
        EXPECT_NEAR(right - left + 1, gridWidth / 7, 3) << "column " << i;
        columns.emplace_back(left, 0, right - left + 1, 1);
    }

    // The week rows, down the first column under the header: as many as the layout has.
    const auto rowLines = Runs(page, QPoint(firstColumnX, headerTop), QPoint(0, 1), border);
    ASSERT_EQ(int(rowLines.size()), m_june.weeks + 1) << "a line under the header and under every week";
    // Each cell has the colour of its day: the month's work days, its weekend days and the days
    // of the months around it, at the places the layout's dates give them.
    CDateTime day = m_june.firstShown;
    QStringList wrong;
    for (int w = 0; w < m_june.weeks; ++w) {
        const int top = rowLines[std::size_t(w)].first + rowLines[std::size_t(w)].second;
        for (int c = 0; c < 7; ++c, AddDays(day, 1)) {
            const bool inMonth = day.GetMonth() == 6;
            const QRgb expected = Rgb(!inMonth                 ? m_options.otherCellBackColor
                                      : m_june.IsWorkDate(day) ? m_options.cellBackColor
                                                               : m_options.weekendCellBackColor);
            // The strip of the day number's row left of the number, where nothing is written.
            const QRect &column = columns[std::size_t(c)];
            const QRgb seen = Mode(page, QRect(column.left() + 3, top + 3, column.width() / 2, 8));
            if (!Near(seen, expected))
                wrong << QStringLiteral("%1: %2 for %3")
                             .arg(FormatDateTime(day, QStringLiteral("%d %b")), Describe(seen),
                                  Describe(expected));
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
}

TEST_F(PublishedPageRenderTest, DetailsPageShowsAHeadingForEveryDayWithItems)
{
    using namespace render;
    const QImage page = Screenshot("qvd202606.html", "web_details_page.png", QSize(1000, 1400));
    ExpectNotBlank(page);
    // The days the details list: an occurrence the view placed on several days is listed once,
    // under its first.
    std::set<std::tuple<int, std::uint32_t, double>> listed;
    std::set<int> days;
    for (const WebLayoutEntry &e : m_june.entries)
        if (listed.insert({e.kind, e.recordId, e.occurrenceDate.Value()}).second)
            days.insert(e.cell);
    ASSERT_EQ(days.size(), 7u);
    // Every day heading is a band of its background colour across the page, in date order down it.
    const auto headings =
        Runs(page, QPoint(page.width() * 3 / 4, 0), QPoint(0, 1), Rgb(m_options.detailsDateBackColor));
    EXPECT_EQ(headings.size(), days.size());
    for (const auto &[top, height] : headings)
        EXPECT_GT(height, 8) << "a heading at " << top;
}

} // namespace
