// The Save as Web Page dialog over a real data file: OK with the defaults, the overwrite
// question, the open data file refused, the General page's rules and name check, the Colors
// page's schemes, elements and preview, the Items and HTML pages; renders of the four pages.
#include "output/web/WebPublishDlg.h"

#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "output/web/WebColorsModel.h"
#include "output/web/WebGeneralModel.h"
#include "output/web/pages/WebColorsPage.h"
#include "output/web/pages/WebGeneralPage.h"
#include "output/web/pages/WebHtmlPage.h"
#include "output/web/pages/WebItemsPage.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test runs against a fresh data file titled "Home" in a temporary folder, opened in m_doc. A
// temporary profile is set up, and the message port records every message shown and replies with
// the preset answer.
class WebPublishDlgTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_dataPath = m_dir.filePath("calendar.qv0");
        // The data file is created first and then opened; if either step fails, the test stops
        // inside SetUp.
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_dataPath, "Home", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_dataPath, "", nullptr, false), S_OK);
    }
    // Closes the data file that SetUp opened.
    void TearDown() override { m_doc.CloseCalendarFile(); }

    // Renders go to a "renders" folder beside the test program. mkpath succeeds when the folder is
    // already there, so every render test can call this.
    static QString RenderFolder()
    {
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
        QDir().mkpath(folder);
        return folder;
    }

    // Members are built in this order and destroyed in reverse, so the document is closed and
    // destroyed before the temporary folder, message port and profile.
    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_dataPath;
    CCalendarDocument m_doc;
};

TEST_F(WebPublishDlgTest, OkWithTheDefaultsCreatesTheFileAndSavesTheOptions)
{
    // The date passed in picks the initial month: 15 June 2026 gives 1 June 2026.
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15, 10, 0));
    ASSERT_EQ(dialog.LoadResult(), S_OK);
    CWebGeneralPage *general = dialog.GeneralPage();
    EXPECT_EQ(dialog.windowTitle(), "Save as Web Page");
    EXPECT_EQ(general->InitialMonth(), CDateTime(2026, 6, 1));
    // Before anything is typed, the output is calendar.html in a folder named Web.
    EXPECT_TRUE(general->OutputPath().endsWith("/Web/calendar.html")) << general->OutputPath().toStdString();
    EXPECT_TRUE(general->OpenInBrowser());
    const QString target = m_dir.filePath("site/cal");
    QDir().mkpath(m_dir.filePath("site"));
    // The name is typed with spaces around it and no extension. On OK it is trimmed and ".html" is
    // added, which the checks after accept confirm.
    general->fileName->setText("  " + target + "  ");
    general->past->setValue(2);
    dialog.HtmlPage()->title->setText("Team");
    // An empty message list after accept means nothing was asked and nothing was refused on the
    // way to writing the page.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(general->OutputPath(), target + ".html");
    EXPECT_TRUE(QFile::exists(target + ".html"));

    // The options saved with the data file equal the dialog's own options, including the two past
    // months and the title typed on the HTML page.
    CWebPublishOptions stored;
    ASSERT_EQ(stored.LoadFromDataFile(m_doc.GetDataFile()), S_OK);
    EXPECT_EQ(stored, dialog.Options());
    EXPECT_EQ(stored.pastMonths, 2);
    EXPECT_EQ(stored.pageTitle, "Team");

    // The name is kept for this data file.
    CWebPublishDlg again(m_doc, CDateTime(2026, 6, 15));
    // A second dialog on the same data file starts from the saved output name and past-month
    // count.
    EXPECT_EQ(again.GeneralPage()->OutputPath(), target + ".html");
    EXPECT_EQ(again.GeneralPage()->past->value(), 2);
}

TEST_F(WebPublishDlgTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString target = m_dir.filePath("old.html");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // The dialog is moved to page 3 before OK, so the test can show that a refusal brings the user
    // back to the General page.
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    dialog.GeneralPage()->fileName->setText(target);
    dialog.Sheet()->SetActivePage(3);
    // The fake answers No to the replace question. OK is therefore refused after exactly one
    // message, and the old file is left in place.
    m_messages.answer = MessageResult::No;
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().endsWith(
        "old.html already exists!\nDo you want to replace it and other files in that directory?"));
    EXPECT_EQ(dialog.Sheet()->GetActivePage(), dialog.GeneralPage());

    // With Yes, the same accept call now ends with the dialog accepted.
    m_messages.answer = MessageResult::Yes;
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A folder typed that is not there yet is made; one that cannot be made (a file stands in its
// way) is named, and the dialog stays on the file name.
TEST_F(WebPublishDlgTest, AMissingFolderIsMadeOrNamed)
{
    {
        // The inner block destroys this dialog before the second case, so each case starts with
        // its own dialog.
        CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
        // Both missing levels, "new" and "deeper", are made before the page is written.
        const QString target = m_dir.filePath("new/deeper/cal.html");
        dialog.GeneralPage()->fileName->setText(target);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        EXPECT_TRUE(QFile::exists(target));
    }
    // A plain file named "plain" stands where a folder is needed, so "plain/sub" cannot be made.
    QFile blocker(m_dir.filePath("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    const QString target = m_dir.filePath("plain/sub/cal.html");
    dialog.GeneralPage()->fileName->setText(target);
    // Page 2 is active before OK, so returning to the General page is visible.
    dialog.Sheet()->SetActivePage(2);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_messages.shown.size(), 1);
    // The message names the missing folder in the platform's native separators.
    EXPECT_TRUE(m_messages.LastText().contains(QDir::toNativeSeparators(m_dir.filePath("plain/sub"))))
        << m_messages.LastText().toStdString();
    EXPECT_TRUE(m_messages.LastText().contains("does not exist")) << m_messages.LastText().toStdString();
    EXPECT_EQ(dialog.Sheet()->GetActivePage(), dialog.GeneralPage());
}

TEST_F(WebPublishDlgTest, TheOpenDataFileIsNeverTheOutput)
{
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    // The "/./" segment does not hide the open data file: the name still matches it and is
    // refused.
    dialog.GeneralPage()->fileName->setText(m_dir.path() + "/./calendar.qv0");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().contains("is the open data file"));
    // The document's title is still "Home", so the data file was not written over.
    EXPECT_EQ(m_doc.GetDataFile().GetTitle(), "Home");
}

// Each row gives a typed name, the completed path it should give and the message. An empty path
// means the name is refused with that message.
TEST_F(WebPublishDlgTest, NameCheck)
{
    // The Web folder is only a string here. Bare and relative names are joined to it, and the
    // folder does not need to exist for the check.
    const QString web = "/home/u/Documents/Web";
    const struct
    {
        const char *name;
        const char *path; // empty: refused
        const char *message;
    } cases[] = {
        {"report", "/home/u/Documents/Web/report.html", ""},
        {"  /srv/cal.htm ", "/srv/cal.htm", ""},
        {"/srv/www/cal", "/srv/www/cal.html", ""},
        {"sub/cal.html", "/home/u/Documents/Web/sub/cal.html", ""},
        {"", "", "Please enter a file name."},
        {"   ", "", "Please enter a file name."},
        {"a/", "", "Please enter a file name."},
        {".html", "", "Either the file name or URL you typed is invalid."},
        {"/srv/.html", "", "Either the file name or URL you typed is invalid."},
        {"my file.html", "", "Either the file name or URL you typed is invalid."},
        {"/srv/dir.x/file", "", "Either the file name or URL you typed is invalid."},
        {"a\"b.html", "", "Either the file name or URL you typed is invalid."},
        {"a#b.html", "", "Either the file name or URL you typed is invalid."},
        {"a<b>.html", "", "Either the file name or URL you typed is invalid."},
    };
    // ok must be true exactly when the expected path is non-empty.
    for (const auto &c : cases) {
        const CWebGeneralModel::NameCheck check = CWebGeneralModel::CheckName(c.name, web);
        EXPECT_EQ(check.ok, *c.path != 0) << c.name;
        EXPECT_EQ(check.path, QString(c.path)) << c.name;
        EXPECT_EQ(check.message, QString(c.message)) << c.name;
    }
    // The length that counts is the completed one: the folder and ".html" put in by the check.
    const struct
    {
        // The name as typed. The length that counts is after the check adds the folder and
        // ".html", and ".htm" is kept as it is. For example, "/home/u/Documents/Web/" has 22
        // characters, so 22 + 228 + 5 = 255. With ".htm" already typed, 22 + 229 + 4 = 255.
        QString name;
        int completed; // characters after completion
        bool ok;
    } lengths[] = {
        {"/srv/" + QString(245, 'a') + ".html", 255, true},
        {"/srv/" + QString(246, 'a') + ".html", 256, false},
        {"/srv/" + QString(245, 'a'), 255, true},
        {"/srv/" + QString(246, 'a'), 256, false},
        {QString(228, 'a'), 255, true},
        {QString(229, 'a') + ".htm", 255, true},
        {QString(230, 'a') + ".htm", 256, false},
    };
    // An accepted name's completed path has exactly the expected length. A refused name leaves the
    // path empty, and its message starts with the completed length.
    for (const auto &c : lengths) {
        const CWebGeneralModel::NameCheck check = CWebGeneralModel::CheckName(c.name, web);
        EXPECT_EQ(check.ok, c.ok) << c.name.size();
        if (c.ok) {
            EXPECT_EQ(check.path.size(), c.completed);
        } else {
            EXPECT_TRUE(check.path.isEmpty());
            EXPECT_TRUE(check.message.startsWith(
                QStringLiteral("The file name with its folder is %1 characters long").arg(c.completed)))
                << check.message.toStdString();
        }
    }
    // The key for a fixed date value is compared with a fixed nine-character string.
    EXPECT_EQ(CWebGeneralModel::OutputNameKey(CDateTime(1.5)), "03ff80000"); // low half first
}

// A name that is only too long once the check completes it is refused with a message: nothing is
// created, and the field still holds what was typed.
TEST_F(WebPublishDlgTest, ATooLongOutputPathIsRefusedNotCut)
{
    const QString folder = m_dir.filePath("site");
    ASSERT_TRUE(QDir().mkpath(folder));
    // 255 characters typed, 260 once ".html" is added.
    const QString typed = folder + "/" + QString(255 - folder.size() - 1, 'p');
    // The folder, a slash and 254 - folder.size() letters give exactly kMaxNameLength, 255
    // characters. The field takes all of them, and adding ".html" makes 260.
    ASSERT_EQ(typed.size(), CWebGeneralModel::kMaxNameLength);
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    CWebGeneralPage *general = dialog.GeneralPage();
    general->fileName->setText(typed);
    ASSERT_EQ(general->fileName->text(), typed);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().startsWith("The file name with its folder is 260 characters long"))
        << m_messages.LastText().toStdString();
    EXPECT_EQ(general->fileName->text(), typed);
    EXPECT_EQ(dialog.Sheet()->GetActivePage(), general);
    // No file, hidden ones included, was written into the folder by the refused OK.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A longer name pasted whole is kept whole and refused; it is never cut to another file.
    m_messages.shown.clear();
    // The folder, a slash, 252 - folder.size() letters and ".html" give 258 characters. The name
    // already ends in ".html", so the completed length is also 258.
    const QString pasted = folder + "/" + QString(258 - folder.size() - 6, 'c') + ".html";
    ASSERT_EQ(pasted.size(), 258);
    general->fileName->clear();
    QApplication::clipboard()->setText(pasted);
    // A paste longer than kMaxNameLength stays whole in the field instead of being cut to another,
    // shorter name.
    general->fileName->paste();
    EXPECT_EQ(general->fileName->text(), pasted);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().startsWith("The file name with its folder is 258 characters long"))
        << m_messages.LastText().toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A chosen file whose path is longer than the field is not put into it cut either.
    m_messages.shown.clear();
    // A valid name is set first, so the test can show that a refused choice from Browse leaves it
    // unchanged.
    general->fileName->setText(folder + "/calendar.html");
    // The chooser returns the folder plus a 250-letter name and ".html", too long for the limit.
    // Browse shows one message and does not put the name into the field.
    general->SetFileChooser(
        [&](const QString &, QWidget *) { return folder + "/" + QString(250, 'q') + ".html"; });
    general->browse->click();
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().startsWith("The file name with its folder is"))
        << m_messages.LastText().toStdString();
    EXPECT_EQ(general->OutputPath(), folder + "/calendar.html");
}

TEST_F(WebPublishDlgTest, ATooLongPageTitleIsRefusedNotCut)
{
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    const QString folder = m_dir.filePath("site");
    ASSERT_TRUE(QDir().mkpath(folder));
    dialog.GeneralPage()->fileName->setText(folder + "/calendar.html");
    dialog.show();
    ASSERT_TRUE(dialog.Sheet()->SetActivePage(3));
    CWebHtmlPage *html = dialog.HtmlPage();
    // A title pasted whole stays whole in the field, and OK says why it cannot take it.
    const QString pasted = QString(250, 't') + "<end of a long title>";
    html->title->clear();
    QApplication::clipboard()->setText(pasted);
    html->title->paste();
    EXPECT_EQ(html->title->text(), pasted);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(
        m_messages.LastText().startsWith("The page title is 271 characters long; it may have at most 255."))
        << m_messages.LastText().toStdString();
    EXPECT_EQ(html->title->text(), pasted);
    EXPECT_EQ(dialog.Sheet()->GetActivePage(), html);
    // Nor can the page be left with it.
    m_messages.shown.clear();
    // Moving the sheet to page 0 is refused by the HTML page. The page stays active and the same
    // length message is shown once more.
    dialog.Sheet()->setCurrentIndex(0);
    EXPECT_EQ(dialog.Sheet()->GetActivePage(), html);
    EXPECT_EQ(m_messages.shown.size(), 1);

    // At the limit the title is taken whole.
    m_messages.shown.clear();
    // 254 letters and "!" make 255 characters, the most a title may have, and the title is stored
    // unchanged.
    const QString longest = QString(254, 'u') + "!";
    html->title->setText(longest);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    CWebPublishOptions stored;
    ASSERT_EQ(stored.LoadFromDataFile(m_doc.GetDataFile()), S_OK);
    EXPECT_EQ(stored.pageTitle, longest);
}

// A page font with a long family name is offered to the font dialog by its whole name.
TEST_F(WebPublishDlgTest, TheFontDialogStartsOnTheWholeFaceName)
{
    // Options saved to the data file before the dialog opens are what the HTML page shows. The
    // long family name is the case under test.
    CWebPublishOptions o;
    o.fontName = QStringLiteral("Noto Sans Canadian Aboriginal Condensed SemiBold");
    o.fixedFontSize = 11;
    ASSERT_EQ(o.SaveToDataFile(m_doc.GetDataFile()), S_OK);
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    CWebHtmlPage *html = dialog.HtmlPage();
    EXPECT_EQ(html->font->text(), o.fontName);
    QString offered;
    // The chooser records the family it was started with and returns no font, as a cancel does.
    // Store then keeps the saved name.
    html->SetFontChooser([&](const QFont &start, QWidget *) {
        offered = start.family();
        return std::optional<QFont>();
    });
    html->chooseFont->click();
    EXPECT_EQ(offered, o.fontName);
    html->Store();
    EXPECT_EQ(dialog.Options().fontName, o.fontName);
}

// On each page of the dialog a letter underlined moves to one control only.
TEST_F(WebPublishDlgTest, EachPageGivesEachLetterToOneControl)
{
    // Returns the lower-cased letter after the first single '&', skipping each "&&" pair, which
    // shows a literal ampersand. It returns a null QChar when the text has no such letter. For
    // "Save &&&As", the pair at 5 and 6 is skipped, the '&' at 7 is followed by 'A', and the
    // result is 'a'.
    const auto mnemonic = [](const QString &text) -> QChar {
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toLower();
            ++i;
        }
        return {};
    };
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    dialog.show();
    // Each of the four pages is made active, and events are processed so that visibility matches
    // what the user sees.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(dialog.Sheet()->SetActivePage(i));
        QApplication::processEvents();
        QMap<QChar, QStringList> owners;
        // Only visible widgets count, so controls on pages that are not shown cannot clash with
        // the active page.
        const auto take = [&](QWidget *w, const QString &text) {
            if (w->isVisible() && !mnemonic(text).isNull())
                owners[mnemonic(text)] << text;
        };
        for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
            take(b, b->text());
        for (QGroupBox *g : dialog.findChildren<QGroupBox *>())
            take(g, g->title());
        // A label with a buddy passes its letter to that control. A visible label without a buddy
        // must carry no letter, since the letter would lead nowhere.
        for (QLabel *l : dialog.findChildren<QLabel *>()) {
            if (l->buddy()) {
                take(l, l->text());
            } else if (l->isVisible()) {
                EXPECT_TRUE(mnemonic(l->text()).isNull())
                    << "a letter that leads nowhere: " << l->text().toStdString();
            }
        }
        // Each page has at least three underlined letters, and each letter belongs to exactly one
        // text.
        EXPECT_GE(owners.size(), 3) << i;
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << "page " << i << ": " << it.value().join(", ").toStdString();
    }
}

TEST_F(WebPublishDlgTest, GeneralPageRules)
{
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    CWebGeneralPage *g = dialog.GeneralPage();
    // Turning off the calendar disables every calendar-only option, while the weekday and notes
    // choices stay usable.
    g->saveCalendar->setChecked(false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{g->startTime, g->endTime, g->weekends, g->legend, g->dueTasks,
                                          g->completed, g->singlePage, g->separatePage})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(g->weekdays->isEnabled());
    EXPECT_TRUE(g->notes->isEnabled());
    g->saveCalendar->setChecked(true);
    EXPECT_TRUE(g->separatePage->isEnabled());
    // The end time depends on the start time, and the notes and separate-page choices depend on
    // the details. The completed-task choice depends on the due-task choice.
    g->startTime->setChecked(false);
    EXPECT_FALSE(g->endTime->isEnabled());
    g->details->setChecked(false);
    EXPECT_FALSE(g->notes->isEnabled());
    EXPECT_FALSE(g->separatePage->isEnabled());
    g->dueTasks->setChecked(false);
    EXPECT_FALSE(g->completed->isEnabled());

    // Browse puts the chosen file into the name.
    QString start;
    // The chooser is replaced so that Browse records the start it was given and returns a fixed
    // file, which goes into the name.
    g->SetFileChooser([&start](const QString &from, QWidget *) {
        start = from;
        return QStringLiteral("/srv/chosen.html");
    });
    g->fileName->setText(QString());
    g->browse->click();
    // An empty name starts Browse in the folder of the default output path.
    EXPECT_EQ(start, QFileInfo(CWebGeneralModel::DefaultOutputPath()).path())
        << "an empty name starts in Web";
    EXPECT_EQ(g->OutputPath(), "/srv/chosen.html");
    // A name whose folder is gone is offered without a start folder; cancelling keeps the name.
    g->fileName->setText("/no/such/folder/page.html");
    // This chooser returns an empty string, as a cancel does.
    g->SetFileChooser([&start](const QString &from, QWidget *) {
        start = from;
        return QString();
    });
    g->browse->click();
    // The folder does not exist, so Browse is started with the bare file name. The cancel leaves
    // the typed name as it was.
    EXPECT_EQ(start, "page.html");
    EXPECT_EQ(g->OutputPath(), "/no/such/folder/page.html");
}

TEST_F(WebPublishDlgTest, ColorsPageSchemesElementsAndPreview)
{
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    CWebColorsPage *c = dialog.ColorsPage();
    dialog.Sheet()->SetActivePage(1);
    dialog.resize(720, 560);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to apply scheme 3.
    c->scheme->setCurrentIndex(3);
    emit c->scheme->activated(3); // Gray
    EXPECT_EQ(dialog.Options().titleBackColor, 0x808080u);
    EXPECT_EQ(dialog.Options().titleBackOn, 1);
    // The colour chooser always returns the same fixed colour, with no dialog shown.
    c->SetColorChooser([](std::uint32_t, QWidget *) { return std::optional<std::uint32_t>(0x123456); });
    c->SelectElement(CWebColorsModel::Title);
    c->background->click();
    EXPECT_EQ(dialog.Options().titleBackColor, 0x123456u);
    // Changing one element's colour moves the scheme to index 0. The other colours already taken
    // from the previous scheme stay as they were.
    EXPECT_EQ(c->scheme->currentIndex(), 0);              // "< Custom >"
    EXPECT_EQ(dialog.Options().bodyTextColor, 0x808080u); // the rest of Gray stays

    // While item type colours are on, the Event element's text colour button is disabled, and it
    // is enabled again when they are turned off.
    c->itemTypeColors->setChecked(true);
    c->SelectElement(CWebColorsModel::Event);
    EXPECT_FALSE(c->text->isEnabled());
    c->itemTypeColors->setChecked(false);
    EXPECT_TRUE(c->text->isEnabled());

    c->SelectElement(CWebColorsModel::WeekdayName);
    // Marking the weekday names transparent disables their background button and clears
    // weekdayBackOn. The Body element has no transparent check at all.
    c->transparent->setChecked(true);
    EXPECT_FALSE(c->background->isEnabled());
    EXPECT_EQ(dialog.Options().weekdayBackOn, 0);
    c->SelectElement(CWebColorsModel::Body);
    EXPECT_FALSE(c->transparent->isEnabled());

    // A click on the day number picks "Date number".
    dialog.show();
    // The dialog is shown and events processed so the preview has its real size before its layout
    // is read.
    QApplication::processEvents();
    // The layout rectangles are in the preview's own coordinates. A press at the day number's
    // centre selects that element in the combo box.
    const auto layout = c->preview->Layout();
    const QPoint at = layout.dayNumber.center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), c->preview->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->preview, &press);
    EXPECT_EQ(c->element->currentText(), "Date number");
    EXPECT_TRUE(dialog.grab().toImage().save(RenderFolder() + "/web_publish_colors.png"));
}

// The preview's header names the first two days of the person's week, not always Sunday and Monday.
TEST_F(WebPublishDlgTest, ColorsPreviewNamesTheFirstTwoDaysOfThePersonsWeek)
{
    // The first-day-of-week setting is saved here and restored at the end. Every check is an
    // EXPECT rather than an ASSERT, so the restore is still reached if a check fails.
    const int saved = GetFirstDayOfWeek();
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    CWebColorsPage *c = dialog.ColorsPage();
    dialog.Sheet()->SetActivePage(1);
    dialog.resize(720, 560);
    dialog.show();
    QApplication::processEvents();
    const auto header = [&] { return c->preview->grab(c->preview->Layout().header).toImage(); };
    const LocaleDateData &names = GetLocaleDateData(); // 0 Sunday .. 6 Saturday

    // The setting numbers days with 6 as Sunday and 0 as Monday, while dayNames counts from 0 as
    // Sunday. Sunday first gives names 0 and 1, and Monday first gives names 1 and 2.
    SetFirstDayOfWeek(6); // Sunday
    EXPECT_EQ(CWebColorsModel::PreviewDayNames(),
              (std::array<QString, 2>{names.dayNames[0], names.dayNames[1]}));
    const QImage sundayFirst = header();
    SetFirstDayOfWeek(0); // Monday
    EXPECT_EQ(CWebColorsModel::PreviewDayNames(),
              (std::array<QString, 2>{names.dayNames[1], names.dayNames[2]}));
    // The header is drawn again after the change, so its image must differ from the Sunday-first
    // one.
    EXPECT_NE(header(), sundayFirst);
    SetFirstDayOfWeek(saved);
}

TEST(WebColorsModelTest, HitTestFindsEveryElement)
{
    // The preview is laid out in a 260 by 200 rectangle, and each case's point is taken from that
    // layout.
    const auto l = CWebColorsModel::LayOutPreview(QRect(0, 0, 260, 200), 18, 14);
    const struct
    {
        // A point outside the rectangle gives -1, and a corner point with nothing drawn on it
        // gives Body. The grid's top-left corner and the pixel just right of the other-month cell
        // both fall on Border.
        QPoint at;
        int element;
    } cases[] = {
        {QPoint(300, 10), -1},
        {QPoint(2, 2), CWebColorsModel::Body},
        {l.title.center(), CWebColorsModel::Title},
        {l.header.center(), CWebColorsModel::WeekdayName},
        {l.otherCell.center(), CWebColorsModel::OtherCell},
        {l.dayNumber.center(), CWebColorsModel::DateNumber},
        {l.item.center(), CWebColorsModel::Event},
        {QPoint(l.cell.center().x(), l.cell.bottom()), CWebColorsModel::Cell},
        {l.grid.topLeft(), CWebColorsModel::Border},
        {QPoint(l.otherCell.right() + 1, l.otherCell.center().y()), CWebColorsModel::Border},
        {l.detailsDate.center(), CWebColorsModel::DetailsDate},
        {l.detailsTime.center(), CWebColorsModel::DetailsTime},
        {l.detailsSubject.center(), CWebColorsModel::DetailsSubject},
        {l.detailsType.center(), CWebColorsModel::DetailsType},
        {l.detailsNotes.center(), CWebColorsModel::DetailsNotes},
        {QPoint(100, 195), CWebColorsModel::Body},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CWebColorsModel::HitTest(l, c.at), c.element) << c.at.x() << "," << c.at.y();
}

TEST(WebColorsModelTest, SchemesAndElements)
{
    CWebPublishOptions o;
    CWebColorsModel m(o);
    // The default scheme is the record's own defaults.
    m.ApplyScheme(CWebColorsModel::DefaultScheme);
    // The default scheme leaves every option equal to a default-constructed record.
    EXPECT_EQ(o, CWebPublishOptions());
    m.ApplyScheme(2); // Blue
    EXPECT_EQ(o.bodyBackColor, 0xF2E3C1u);
    EXPECT_EQ(o.detailsNotesColor, 0x8E7439u);
    EXPECT_EQ(o.weekendCellBackOn, 1u);
    // Under the Blue scheme, the sample background equals the details notes colour.
    EXPECT_EQ(m.SampleBack(), 0x8E7439u);
    const CWebPublishOptions blue = o;
    // Custom changes no colour, only the scheme number. Setting that number back to 2 makes the
    // options equal the Blue copy again.
    m.ApplyScheme(CWebColorsModel::Custom);
    o.colorScheme = 2;
    EXPECT_EQ(o, blue);
    // Which buttons each element has.
    const struct
    {
        // Each row records which buttons an element offers: background colour, text colour and
        // transparent check.
        int element;
        bool back, text, check;
    } cases[] = {{CWebColorsModel::Body, true, true, false},
                 {CWebColorsModel::Cell, true, false, true},
                 {CWebColorsModel::WeekendCell, true, false, true},
                 {CWebColorsModel::DateNumber, false, true, false},
                 {CWebColorsModel::Border, true, false, false},
                 {CWebColorsModel::DetailsNotes, false, true, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(m.BackgroundEnabled(c.element), c.back) << c.element;
        EXPECT_EQ(m.HasTransparentCheck(c.element), c.check) << c.element;
        // Item type colours are turned off before each text check, since they disable text colour
        // buttons, as shown on the dialog for Event.
        o.useItemTypeColors = 0;
        EXPECT_EQ(m.TextEnabled(c.element), c.text) << c.element;
    }
    // Making weekend cells transparent clears their background flag and moves the scheme to index
    // 0.
    m.SetTransparent(CWebColorsModel::WeekendCell, true);
    EXPECT_EQ(o.weekendCellBackOn, 0u);
    EXPECT_EQ(o.colorScheme, 0);
}

TEST_F(WebPublishDlgTest, ItemsAndHtmlPages)
{
    CWebPublishOptions o;
    // The saved filter name does not exist in the data file. The combo box shows "ALL", which is
    // its last entry, and Store keeps the saved name until the user picks another.
    o.filterName = "Deleted filter";
    ASSERT_EQ(o.SaveToDataFile(m_doc.GetDataFile()), S_OK);
    CWebPublishDlg dialog(m_doc, CDateTime(2026, 6, 15));
    CWebItemsPage *items = dialog.ItemsPage();
    EXPECT_EQ(items->filter->currentText(), "ALL");
    EXPECT_EQ(items->filter->itemText(items->filter->count() - 1), "ALL");
    items->Store();
    EXPECT_EQ(dialog.Options().filterName, "Deleted filter"); // unchanged until the user picks

    CWebHtmlPage *html = dialog.HtmlPage();
    html->fixedWidth->setChecked(true);
    html->width->setText("200");
    // OnKillActive returning false keeps the user on the page. Widths from 420 to 10000 are taken,
    // so 200 and 360 are refused and 420 is accepted.
    EXPECT_FALSE(html->OnKillActive());
    EXPECT_EQ(m_messages.LastText(), "Please enter an integer between 420 and 10000.");
    // Narrower than the pages are ever published.
    html->width->setText("360");
    EXPECT_FALSE(html->OnKillActive());
    html->width->setText("420");
    EXPECT_TRUE(html->OnKillActive());
    // The chooser returns a DemiBold italic 14-point font. DemiBold is stored as fontBold 0,
    // italic as 1, and the point size as fixedFontSize.
    html->SetFontChooser([](const QFont &, QWidget *) {
        QFont f("DejaVu Serif");
        f.setWeight(QFont::DemiBold);
        f.setItalic(true);
        f.setPointSize(14);
        return std::optional<QFont>(f);
    });
    html->chooseFont->click();
    html->Store();
    EXPECT_EQ(dialog.Options().pageWidth, 420u);
    EXPECT_EQ(dialog.Options().fontBold, 0);
    EXPECT_EQ(dialog.Options().fontItalic, 1);
    EXPECT_EQ(dialog.Options().fixedFontSize, 14);
    EXPECT_EQ(dialog.Options().fontName, "DejaVu Serif");

    // Renders of the four pages as the user sees them.
    dialog.resize(720, 560);
    // Each of the four pages is shown at the same dialog size and saved as a PNG image in the
    // renders folder.
    dialog.show();
    const char *names[] = {"general", "colors", "items", "html"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(dialog.Sheet()->SetActivePage(i));
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().toImage().save(RenderFolder() + "/web_publish_" + names[i] + ".png"));
    }
}

} // namespace
