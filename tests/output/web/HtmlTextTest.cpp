// Item text to HTML: escaping, line breaks and the links found in the text, among them texts
// that try to add markup or attributes to a published page.
#include "output/web/HtmlText.h"

#include "editing/base/LinkDetector.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString Link(const char *href, const char *text)
{
    return QStringLiteral("<a href=\"%1\"><span style=\"color:blue;\">%2</span></a>")
        .arg(QString::fromUtf8(href), QString::fromUtf8(text));
}

TEST(HtmlTextTest, ConvertsTextAndFindsLinks)
{
    const QString blue = QStringLiteral("<span style=\"color:blue;\">%1</span>");
    const struct
    {
        QString text;
        bool lineBreaks;
        bool links;
        QString html;
    } cases[] = {
        {"see www.x.com now", false, true, "see " + Link("http://www.x.com", "www.x.com") + " now"},
        {"see www.x.com now", false, false, "see " + blue.arg("www.x.com") + " now"},
        {"http://a.b/c?d=1&e=2", false, true, Link("http://a.b/c?d=1&amp;e=2", "http://a.b/c?d=1&amp;e=2")},
        {"read https://a.b/c now", false, true, "read " + Link("https://a.b/c", "https://a.b/c") + " now"},
        {"HTTPS://A.b/C.", false, true, Link("HTTPS://A.b/C", "HTTPS://A.b/C") + "."},
        {"https://a.b", false, false, blue.arg("https://a.b")},
        {"https:/a.b httpsx", false, true, "https:/a.b httpsx"},
        {"MAILTO:Bob@x.org", false, true, Link("mailto:Bob@x.org", "Bob@x.org")},
        {"write a@b.c today", false, true, "write " + Link("mailto:a@b.c", "a@b.c") + " today"},
        {"m@x.org", false, true, Link("mailto:m@x.org", "m@x.org")},
        {"@home again", false, true, "@home again"},
        {"get ftp.x.org", false, true, "get " + Link("ftp://ftp.x.org", "ftp.x.org")},
        {"ftp://f.org/a", false, true, Link("ftp://f.org/a", "ftp://f.org/a")},
        {"file://c/x", false, true, Link("file://c/x", "file://c/x")}, // shown as written
        {"fish and hats", false, true, "fish and hats"},
        // The punctuation cut from a link's end follows the link.
        {"(see www.x.com)", false, true, "(see " + Link("http://www.x.com", "www.x.com") + ")"},
        {"www.x.com, then", false, true, Link("http://www.x.com", "www.x.com") + ", then"},
        {"at www.x.com.", false, true, "at " + Link("http://www.x.com", "www.x.com") + "."},
        // A link in brackets or quotes links to the address alone, whatever its scheme.
        {"(mailto:Bob@Example.com)", false, true, "(" + Link("mailto:Bob@Example.com", "Bob@Example.com") + ")"},
        {"(Bob@Example.com).", false, true, "(" + Link("mailto:Bob@Example.com", "Bob@Example.com") + ")."},
        {"[http://a.b/c],", false, true, "[" + Link("http://a.b/c", "http://a.b/c") + "],"},
        {"'file://srv/x'", false, true, "'" + Link("file://srv/x", "file://srv/x") + "'"},
        {"(see http://a.b/c).", false, true, "(see " + Link("http://a.b/c", "http://a.b/c") + ")."},
        {"http://w.org/Foo_(bar)", false, true, Link("http://w.org/Foo_(bar)", "http://w.org/Foo_(bar)")},
        // Commas, semicolons and exclamation marks inside an address belong to it; at its end
        // they are the sentence's.
        {"map https://m.example/?ll=52.1,13.4, ok", false, true,
         "map " + Link("https://m.example/?ll=52.1,13.4", "https://m.example/?ll=52.1,13.4") + ", ok"},
        {"http://a.b/x;v=1; then", false, true, Link("http://a.b/x;v=1", "http://a.b/x;v=1") + "; then"},
        {"www.a.b/#!/p!", false, true, Link("http://www.a.b/#!/p", "www.a.b/#!/p") + "!"},
        {"www.a.b? Yes: http://c.d:", false, true,
         Link("http://www.a.b", "www.a.b") + "? Yes: " + Link("http://c.d", "http://c.d") + ":"},
        // Letters of any script belong to the address and the mailbox; other punctuation above
        // 127 ends them.
        {QStringLiteral("https://de.example/Köln »www.a.b«"), false, true,
         Link("https://de.example/Köln", "https://de.example/Köln") + QStringLiteral(" »") +
             Link("http://www.a.b", "www.a.b") + QStringLiteral("«")},
        {QStringLiteral("jörg@example.de—later"), false, true,
         Link("mailto:jörg@example.de", "jörg@example.de") + QStringLiteral("—later")},
        // A prefix alone is no address.
        {"I use ftp. Or www. Or http:// now", false, true, "I use ftp. Or www. Or http:// now"},
        {"ftp..", false, true, "ftp.."},
        // A scheme followed only by what the page drops is no link.
        {QStringLiteral("file://\x7f\x7f x"), false, true, "file:// x"},
        {QStringLiteral("mailto:\x7f"), false, true, "mailto:"},
        // Escaping, line breaks, controls.
        {"a<b>&c", false, true, "a&lt;b&gt;&amp;c"},
        {"l1\r\nl2\nl3", true, true, "l1<br>l2\nl3"},
        {"l1\r\nl2", false, true, "l1\r\nl2"},
        {QStringLiteral("a\x01\x1b\x7f") + QChar(0x85) + "b\tc", false, true, "ab\tc"},
        {"mailto: x", false, true, "mailto: x"},
        {"", false, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlText::TextToHtml(c.text, c.lineBreaks, c.links), c.html) << c.text.toStdString();
}

// Every web and mail address the notes fields open is a link on the page too, to the same place.
TEST(HtmlTextTest, LinksWhatTheNotesFieldsOpen)
{
    const QString text =
        QStringLiteral("Plans at https://plans.example/q?id=7, older ones at http://old.example "
                       "(or www.mirror.example) and MAILTO:team@example.org; "
                       "secure copy: HTTPS://Secure.example/Path. Map: https://m.example/?ll=52.1,13.4; "
                       "wiki https://w.example/Foo;v=2/K\u00f6ln!, app http://a.example/#!/start "
                       "(see https://w.example/Foo_(bar)).");
    const std::vector<DetectedLink> found = CLinkDetector::Find(text);
    ASSERT_EQ(found.size(), 9u);
    const QString html = HtmlText::TextToHtml(text, false, true);
    QList<QUrl> hrefs;
    auto it = QRegularExpression(QStringLiteral("<a href=\"([^\"]*)\">")).globalMatch(html);
    while (it.hasNext())
        hrefs << QUrl(it.next().captured(1).replace(QLatin1String("&amp;"), QLatin1String("&")));
    ASSERT_EQ(hrefs.size(), qsizetype(found.size())) << html.toStdString();
    for (std::size_t i = 0; i < found.size(); ++i) {
        const QUrl &href = hrefs[qsizetype(i)];
        // The same place: the scheme and host in any case, the rest as written.
        EXPECT_EQ(href.adjusted(QUrl::NormalizePathSegments), found[i].url.adjusted(QUrl::NormalizePathSegments))
            << href.toString().toStdString() << " / " << found[i].url.toString().toStdString();
    }
}

TEST(HtmlTextTest, HostileTextCannotAddMarkupOrAttributes)
{
    const QString cases[] = {
        "www.a.com\"onmouseover=\"alert(1)", "http://a.b/\"><script>alert(1)</script>",
        "<script>alert('x')</script>",       "x@y.z\"style=\"x",
        "javascript:alert(\"1\")",           "www.a.com'onclick='alert(1)'",
    };
    for (const QString &text : cases) {
        const QString html = HtmlText::TextToHtml(text, true, true);
        SCOPED_TRACE(html.toStdString());
        EXPECT_FALSE(html.contains(QLatin1String("<script")));
        // Every double quote in the output is one of a link's own attribute quotes.
        EXPECT_EQ(html.count(QLatin1Char('"')),
                  html.count(QLatin1String("<a href=")) * 2 + html.count(QLatin1String("<span style=")) * 2);
        EXPECT_FALSE(html.contains(QLatin1String("onmouseover=\"")));
        EXPECT_FALSE(html.contains(QLatin1String("style=\"x")));
    }
    // The token ends at the quote: the link is the address alone, the rest is text.
    EXPECT_EQ(HtmlText::TextToHtml("www.a.com\"x", false, true),
              Link("http://www.a.com", "www.a.com") + "&quot;x");
    // An apostrophe stays inside a double-quoted attribute.
    EXPECT_EQ(HtmlText::TextToHtml("www.a.com/it's", false, true),
              Link("http://www.a.com/it's", "www.a.com/it's"));
}

TEST(HtmlTextTest, VeryLongLinksStayWhole)
{
    const QString address = "http://x.org/" + QString(5000, QLatin1Char('a'));
    const QString html = HtmlText::TextToHtml("go " + address + " now", false, true);
    EXPECT_EQ(html,
              "go " +
                  QStringLiteral("<a href=\"%1\"><span style=\"color:blue;\">%1</span></a>").arg(address) +
                  " now");
}

} // namespace
