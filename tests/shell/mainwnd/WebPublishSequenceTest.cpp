// File, Save as Web Page walked as a person walks it in the real main window over a data file:
// on each of the four pages every control set in turn moves only what it governs; OK publishes,
// and Save as Web Page again shows what was set; Cancel keeps what was there. Typed values that
// cannot be published are refused with their message on their field. The desktop's colour and
// font dialogs are answered, and the browser is a fake.
#include "MainWndFixture.h"

#include "common/DialogWalk.h"
#include "core/lists/ItemFilter.h"
#include "output/web/WebPublishDlg.h"
#include "output/web/WebPublisher.h"
#include "output/web/pages/WebColorsPage.h"
#include "output/web/pages/WebGeneralPage.h"
#include "output/web/pages/WebHtmlPage.h"
#include "output/web/pages/WebItemsPage.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using namespace DialogWalk;

// The calendar check boxes, all of which may move whenever Save calendar is set.
const QStringList kCalendarOptions = {
    QStringLiteral("Include start time"),       QStringLiteral("Include end time"),
    QStringLiteral("Include weekends"),         QStringLiteral("Save legend"),
    QStringLiteral("Save tasks with due date"), QStringLiteral("Include completed tasks"),
    QStringLiteral("Generate single page"),     QStringLiteral("Generate separate page for details")};
// What the Colors page shows of the element chosen.
const QStringList kElementControls = {QStringLiteral("CColorButton"), QStringLiteral("CColorButton #2"),
                                      QStringLiteral("Transparent")};

// The controls that a control governs: they may move when it is set.
const std::map<QString, QStringList> kGoverns = {
    {QStringLiteral("Save calendar"), kCalendarOptions},
    {QStringLiteral("Include start time"), {QStringLiteral("Include end time")}},
    {QStringLiteral("Save details"),
     {QStringLiteral("Save notes"), QStringLiteral("Generate single page"),
      QStringLiteral("Generate separate page for details")}},
    {QStringLiteral("Save tasks with due date"), {QStringLiteral("Include completed tasks")}},
    {QStringLiteral("Generate single page"), {QStringLiteral("Generate separate page for details")}},
    {QStringLiteral("Generate separate page for details"), {QStringLiteral("Generate single page")}},
    // The scheme sets every colour; an element shows its own; a colour or a transparent
    // background makes the scheme a custom one.
    {QStringLiteral("QComboBox"), kElementControls},
    {QStringLiteral("QComboBox #2"), kElementControls + QStringList{QStringLiteral("QComboBox")}},
    {QStringLiteral("CColorButton"), {QStringLiteral("QComboBox")}},
    {QStringLiteral("CColorButton #2"), {QStringLiteral("QComboBox")}},
    {QStringLiteral("Transparent"), {QStringLiteral("QComboBox"), QStringLiteral("CColorButton")}},
    {QStringLiteral("Use item type colors"), {QStringLiteral("CColorButton #2")}},
    {QStringLiteral("Use picture:"), {QStringLiteral("QLineEdit")}},
    {QStringLiteral("Fixed page width:"), {QStringLiteral("QLineEdit #3")}},
};

// A main window over a data file holding two item filters, with a fake browser recording into
// m_opened. Open runs the dialog once and reads its four pages; Steps and WalkPage build and run a
// walk over a page's controls; WalkEveryPage sets every page with values that vary with m_round.
class WebPublishSequenceTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only leaves that function, so the fatal failure is
        // checked here before m_doc is used.
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Two filters, Family and Work, each over the Birthday item type, are added and saved
        // before the window opens, so it starts with them.
        for (const char *name : {"Family", "Work"}) {
            CItemFilter filter;
            filter.SetName(QString::fromLatin1(name));
            filter.SetItemTypeNames({QStringLiteral("Birthday")});
            ASSERT_TRUE(m_doc.GetItemTypes().AddFilter(filter));
        }
        ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
        // The browser is replaced by a recorder; TearDown clears it before the base fixture is
        // torn down.
        SetWebPageOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        OpenWindow();
    }
    void TearDown() override
    {
        SetWebPageOpener({});
        MainWndFixture::TearDown();
    }
    // Save as Web Page; `act` runs on the dialog, which is then closed with OK when `ok`, else
    // cancelled. What each page showed when `act` was done.
    std::vector<Shown> Open(const std::function<void(CWebPublishDlg &)> &act, bool ok)
    {
        std::vector<Shown> pages;
        // The dialog is expected to appear; pages stays empty when act closed the dialog itself.
        const bool came = WithDialog<CWebPublishDlg>([&] { Window()->RunCommand(ShellCmd::SaveAsWebPage); },
                                                     [&](CWebPublishDlg &dialog) {
                                                         if (act)
                                                             act(dialog);
                                                         // When act pressed OK and it was accepted, the
                                                         // dialog is gone and nothing is read; when the value
                                                         // was refused, the dialog is still up and is read
                                                         // and closed as asked.
                                                         if (!dialog.isVisible())
                                                             return; // `act` closed it
                                                         // Each of the four pages is made active before it is
                                                         // read, in the same order every run, so runs compare
                                                         // index by index.
                                                         for (int i = 0; i < 4; ++i) {
                                                             dialog.Sheet()->SetActivePage(i);
                                                             pages.push_back(ReadPage(dialog, i));
                                                         }
                                                         if (ok)
                                                             dialog.accept();
                                                         else
                                                             dialog.reject();
                                                     });
        EXPECT_TRUE(came);
        return pages;
    }
    // What a page shows; the Colors page element by element, and the General page without the
    // month, which starts at the day the view shows.
    static Shown ReadPage(CWebPublishDlg &dialog, int index)
    {
        QWidget &page = *dialog.Sheet()->GetPage(index);
        Shown shown = Read(page);
        // The initial month follows the day the view shows, so it is left out of comparisons.
        if (index == 0)
            shown.remove(QStringLiteral("Initial month:"));
        if (index != 1)
            return shown;
        QComboBox *element = dialog.ColorsPage()->element;
        // For each element, its colour buttons and Transparent box are read and stored under the
        // element's text, so an element X gives keys X: CColorButton, X: CColorButton #2 and X:
        // Transparent.
        for (int e = 0; e < element->count(); ++e) {
            Choose(element, element->itemText(e));
            const Shown colours = Read(page);
            for (const QString &name : kElementControls)
                shown.insert(element->itemText(e) + QStringLiteral(": ") + name, colours.value(name));
        }
        // The first element is chosen again; the unprefixed colour entries and QComboBox #2, all
        // read before the loop, are dropped, so only the per-element keys are compared.
        Choose(element, element->itemText(0));
        for (const QString &name : kElementControls)
            shown.remove(name);
        shown.remove(QStringLiteral("QComboBox #2"));
        return shown;
    }
    // Every control of the page set once, in order; `typed` for the fields to type.
    std::vector<Step> Steps(QWidget &page, const std::map<QString, QString> &typed)
    {
        std::vector<Step> steps;
        for (const Control &c : Controls(page)) {
            if (qobject_cast<QLabel *>(c.widget))
                continue;
            // A step names the control and starts with a null action and nothing else allowed to
            // move; kGoverns widens what may move.
            Step step{c.name, nullptr, {}};
            if (auto it = kGoverns.find(c.name); it != kGoverns.end())
                step.mayMove = it->second;
            if (auto it = typed.find(c.name); it != typed.end()) {
                const QString text = it->second;
                // A typed field gets the table's text and is then left.
                step.act = [text](QWidget *w) {
                    Type(w, text);
                    Leave(w);
                };
            } else if (qobject_cast<CColorButton *>(c.widget)) {
                // A colour button is clicked, opening the desktop colour dialog, which is answered
                // with a colour whose red part follows m_round: 0x10 in round 0, 0x11 in round 1,
                // so the two rounds set different colours.
                step.act = [this](QWidget *w) {
                    WithModal<QColorDialog>([w] { static_cast<QPushButton *>(w)->click(); },
                                            [this](QColorDialog &colours) {
                                                colours.setCurrentColor(QColor(0x10 + m_round, 0x80, 0xC0));
                                                colours.accept();
                                            });
                };
            } else if (qobject_cast<QLineEdit *>(c.widget) || qobject_cast<QPlainTextEdit *>(c.widget)) {
                continue; // read-only, or typed only where the table says
            } else if (auto *radio = qobject_cast<QRadioButton *>(c.widget); radio && radio->isChecked()) {
                continue; // a person clicks the other one
            }
            steps.push_back(step);
        }
        return steps;
    }
    QStringList WalkPage(CWebPublishDlg &dialog, int index, const std::map<QString, QString> &typed)
    {
        // A page that cannot be activated gives one fault naming its index instead of a walk.
        if (!dialog.Sheet()->SetActivePage(index))
            return {QStringLiteral("page %1 cannot be shown").arg(index)};
        QWidget &page = *dialog.Sheet()->GetPage(index);
        return Walk(page, Steps(page, typed));
    }
    void WalkEveryPage(CWebPublishDlg &dialog)
    {
        const QString r = QString::number(m_round);
        // Round 0 names the output cal0.html in the fixture's folder, whose existence is checked
        // after OK.
        QStringList faults =
            WalkPage(dialog, 0, {{QStringLiteral("File name:"), m_dir.filePath("cal" + r + ".html")}});
        // Each element of the Colors page in turn, its colours set.
        dialog.Sheet()->SetActivePage(1);
        // The Colors page is walked whole with back0.png typed as the picture path, then once per
        // element with only its colour buttons and Transparent, so each element gets its own
        // colours.
        QComboBox *element = dialog.ColorsPage()->element;
        faults += WalkPage(dialog, 1, {{QStringLiteral("QLineEdit"), m_dir.filePath("back" + r + ".png")}});
        for (int e = 0; e < element->count(); ++e) {
            Choose(element, element->itemText(e));
            std::vector<Step> colours;
            for (const Step &step : Steps(*dialog.ColorsPage(), {}))
                if (step.control.startsWith(QStringLiteral("CColorButton")) ||
                    step.control == QStringLiteral("Transparent"))
                    colours.push_back(step);
            faults += Walk(*dialog.ColorsPage(), colours);
        }
        faults += WalkPage(dialog, 2, {});
        // The title becomes Our calendar 0 and the width 640, from 64 followed by the round; round
        // 1 gives 641. Both lie inside 420 to 10000.
        faults += WalkPage(dialog, 3,
                           {{QStringLiteral("Page title:"), QStringLiteral("Our calendar ") + r},
                            {QStringLiteral("QLineEdit #3"), QStringLiteral("64") + r}});
        dialog.Sheet()->SetActivePage(3);
        // Every plain text box on the HTML page gets a bold snippet ending with the round; these
        // are typed directly, not walked.
        for (QPlainTextEdit *edit : dialog.HtmlPage()->findChildren<QPlainTextEdit *>())
            Type(edit, QStringLiteral("<b>html ") + r + QStringLiteral("</b>"));
        // The font button opens the desktop font dialog, answered with DejaVu Serif at 14 points
        // plus the round.
        EXPECT_TRUE(WithModal<QFontDialog>([&] { dialog.HtmlPage()->chooseFont->click(); },
                                           [&](QFontDialog &fonts) {
                                               fonts.setCurrentFont(
                                                   QFont(QStringLiteral("DejaVu Serif"), 14 + m_round));
                                               fonts.accept();
                                           }));
        // Faults from all pages are gathered first and reported together.
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    // URLs handed to the fake browser.
    QList<QUrl> m_opened;
    // 0 for the walk that is accepted, 1 for the walk that is cancelled, so the cancelled values
    // differ from the kept ones.
    int m_round = 0;
};

TEST_F(WebPublishSequenceTest, EveryPageKeepsWhatWasSetAndCancelKeepsNothing)
{
    // The first run sets everything and presses OK; set holds each page as shown just before OK.
    const std::vector<Shown> set = Open([this](CWebPublishDlg &dialog) { WalkEveryPage(dialog); }, true);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("cal0.html"))));
    // Reopened and cancelled with nothing done: each page must show what was set.
    const std::vector<Shown> again = Open(nullptr, false);
    // An empty result, from a dialog that did not appear, stops here before it is indexed.
    ASSERT_EQ(again.size(), set.size());
    for (std::size_t i = 0; i < set.size(); ++i)
        EXPECT_TRUE(Differences(set[i], again[i]).isEmpty())
            << "page " << i << ":\n"
            << Differences(set[i], again[i]).join(QLatin1Char('\n')).toStdString();

    // The second walk uses round 1 values and is cancelled; reopening must still show the round 0
    // values held in set.
    m_round = 1;
    Open([this](CWebPublishDlg &dialog) { WalkEveryPage(dialog); }, false);
    const std::vector<Shown> afterCancel = Open(nullptr, false);
    for (std::size_t i = 0; i < set.size(); ++i)
        EXPECT_TRUE(Differences(set[i], afterCancel[i]).isEmpty())
            << "page " << i << ":\n"
            << Differences(set[i], afterCancel[i]).join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A page width the pages cannot be published at is refused on its field with its message; one
// they can is published so and shown so the next time. A name or title that cannot be used is
// refused on its field too.
TEST_F(WebPublishSequenceTest, TypedValuesArePublishedAsTypedOrRefusedOnTheirField)
{
    // One typed value: its page, its field, the text, and the expected message, where the word
    // width stands for widthRange.
    struct Case
    {
        int page;
        const char *field;
        QString typed;
        const char *message; // null: accepted
    };
    const QString widthRange = QStringLiteral("Please enter an integer between 420 and 10000.");
    // 200, 360, 419, 10001 and an empty field fall outside 420..10000 and are refused; 420 and
    // 9999 are accepted. A 256-character title is one over its limit of 255.
    const Case cases[] = {
        {3, "QLineEdit #3", QStringLiteral("200"), "width"},
        {3, "QLineEdit #3", QStringLiteral("360"), "width"},
        {3, "QLineEdit #3", QStringLiteral("419"), "width"},
        {3, "QLineEdit #3", QStringLiteral("10001"), "width"},
        {3, "QLineEdit #3", QString(), "width"},
        {3, "QLineEdit #3", QStringLiteral("420"), nullptr},
        {3, "QLineEdit #3", QStringLiteral("9999"), nullptr},
        {3, "Page title:", QString(256, QLatin1Char('t')),
         "The page title is 256 characters long; it may have at most 255.\nPlease shorten it."},
        {0, "File name:", QStringLiteral("   "), "Please enter a file name."},
        {0, "File name:", QStringLiteral(".html"), "Either the file name or URL you typed is invalid."},
        {0, "File name:", QStringLiteral("my page.html"),
         "Either the file name or URL you typed is invalid."},
    };
    for (const Case &c : cases) {
        // The trace keeps at most 20 characters of the typed text, which shortens the
        // 256-character title.
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(QLatin1String(c.field), c.typed.left(20)).toStdString());
        // Caught messages and opened URLs are cleared and the output file removed, so each case
        // sees only its own run.
        m_messages.shown.clear();
        m_opened.clear();
        const QString output = m_dir.filePath(QStringLiteral("typed.html"));
        QFile::remove(output);
        bool stayed = false;
        QString focused;
        Open(
            [&](CWebPublishDlg &dialog) {
                // Cases off the General page set the file name to typed.html so an accepted run
                // writes where it is read below; General cases type the name under test instead.
                if (c.page != 0) {
                    dialog.Sheet()->SetActivePage(0);
                    Type(dialog.GeneralPage()->fileName, output);
                }
                ASSERT_TRUE(dialog.Sheet()->SetActivePage(c.page));
                QWidget &page = *dialog.Sheet()->GetPage(c.page);
                // The width field is governed by Fixed page width:, clicked only when unticked
                // because a click toggles it.
                if (c.page == 3 && !dialog.HtmlPage()->fixedWidth->isChecked())
                    dialog.HtmlPage()->fixedWidth->click();
                QWidget *field = Find(page, QString::fromLatin1(c.field));
                ASSERT_NE(field, nullptr);
                Type(field, c.typed);
                dialog.accept();
                // After accept, a refused value leaves the dialog visible and not accepted.
                stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                // The focus is recorded as the case's field name when it is on the field, else as
                // the focused control's name, else empty.
                QWidget *focus = page.focusWidget();
                focused =
                    focus == field ? QString::fromLatin1(c.field) : (focus ? NameOf(focus, page) : QString());
            },
            false);
        // A refused case must show the expected text, leave the focus on its field and hand
        // nothing to the browser; Open then rejects the dialog still up.
        if (c.message) {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(m_messages.LastText().toStdString(),
                      (qstrcmp(c.message, "width") == 0 ? widthRange : QString::fromLatin1(c.message))
                          .toStdString());
            EXPECT_EQ(focused.toStdString(), c.field);
            EXPECT_TRUE(m_opened.isEmpty());
            continue;
        }
        // Only width cases are accepted, so the dialog closed without a message and the page must
        // carry the typed width, as width="420" for the first.
        EXPECT_FALSE(stayed);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        QFile page(output);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        EXPECT_TRUE(html.contains("width=\"" + c.typed.toLatin1() + "\"")) << html.left(3000).toStdString();
        QString shown;
        // Reopening and reading the same field on the HTML page must show the typed width as kept.
        Open(
            [&](CWebPublishDlg &dialog) {
                dialog.Sheet()->SetActivePage(3);
                shown = Find<QLineEdit>(*dialog.HtmlPage(), QString::fromLatin1(c.field))->text();
            },
            false);
        EXPECT_EQ(shown.toStdString(), c.typed.toStdString());
    }
}
