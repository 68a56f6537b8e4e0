// The print style options of every style, walked as a person walks them from File, Page Setup in
// the real main window over a data file: every control set in turn moves only what it governs,
// OK and opening the style again shows what was set (texts from the data file, the rest from the
// settings), Cancel keeps what was there, and a time that is no time or ends before it starts is
// refused with its message on its field.
#include "MainWndFixture.h"

#include "common/DialogWalk.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/controls/TimeComboBox.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace DialogWalk;

struct Style
{
    int id;
    int command;
};
constexpr Style kStyles[] = {{257, ShellCmd::PageSetupDay},    {258, ShellCmd::PageSetupMultiDay},
                             {259, ShellCmd::PageSetupWeek},   {260, ShellCmd::PageSetupMonth},
                             {261, ShellCmd::PageSetupYear},   {262, ShellCmd::PageSetupTable},
                             {32, ShellCmd::PageSetupDetails}, {64, ShellCmd::PageSetupMemo}};

// The controls that a control governs: they may move when it is set.
const std::map<QString, QStringList> kGoverns = {
    {QStringLiteral("Print start time"), {QStringLiteral("Print end time")}},
    {QStringLiteral("Print in color"), {QStringLiteral("Print background")}},
    {QStringLiteral("Mode:"), {QStringLiteral("Print notes")}},
};

class PrintOptionsSequenceTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    }
    // File, Page Setup of the style; `act` runs on its dialog, which is then closed with OK
    // when `ok`, else cancelled. What the dialog showed when `act` was done.
    Shown Open(const Style &style, const std::function<void(CPrintStyleDlg &)> &act, bool ok)
    {
        Shown shown;
        const bool came = WithDialog<CPrintStyleDlg>([&] { Window()->RunCommand(style.command); },
                                                     [&](CPrintStyleDlg &dialog) {
                                                         if (act)
                                                             act(dialog);
                                                         shown = Read(dialog);
                                                         if (ok)
                                                             dialog.accept();
                                                         else
                                                             dialog.reject();
                                                     });
        EXPECT_TRUE(came) << style.id;
        return shown;
    }
    // Every control of the dialog set once, in order: boxes clicked, choices moved on, the six
    // texts and the two times typed, the four fonts chosen.
    static std::vector<Step> EveryControl(CPrintStyleDlg &dialog, int round)
    {
        std::vector<Step> steps;
        int text = 0;
        for (const Control &c : Controls(dialog)) {
            if (qobject_cast<QLabel *>(c.widget))
                continue; // a font sample: its button sets it
            if (c.value.endsWith(QStringLiteral(" (grey)")) && !kGoverns.count(c.name))
                continue; // a person cannot set it; what governs it comes later
            Step step{c.name, nullptr, {}};
            if (auto it = kGoverns.find(c.name); it != kGoverns.end())
                step.mayMove = it->second;
            if (qobject_cast<CTimeComboBox *>(c.widget)) {
                const bool from = c.name.startsWith(QStringLiteral("Print from"));
                const QString typed = from ? (round ? QStringLiteral("7") : QStringLiteral("930"))
                                           : (round ? QStringLiteral("2215") : QStringLiteral("18"));
                step.act = [typed](QWidget *w) {
                    Type(w, typed);
                    Leave(w);
                };
            } else if (qobject_cast<QLineEdit *>(c.widget)) {
                const QString typed = QStringLiteral("Text %1.%2 [Page #]").arg(round).arg(++text);
                step.act = [typed](QWidget *w) { Type(w, typed); };
            } else if (c.value.endsWith(QStringLiteral(" (grey)"))) {
                continue;
            }
            steps.push_back(step);
        }
        return steps;
    }
    // The four font buttons, each choosing a face and size of its own.
    static void ChooseFonts(CPrintStyleDlg &dialog, int round)
    {
        int n = 0;
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (!Plain(button->text()).contains(QStringLiteral("font")) || !button->isEnabled())
                continue;
            const QFont font(round ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans Mono"),
                             9 + ++n);
            EXPECT_TRUE(WithModal<QFontDialog>([button] { button->click(); },
                                               [&](QFontDialog &fonts) {
                                                   fonts.setCurrentFont(font);
                                                   fonts.accept();
                                               }))
                << button->text().toStdString();
        }
    }
};

// Set, OK, open again: the dialog shows what was set; set again, Cancel, open again: it still
// shows what the OK kept.
TEST_F(PrintOptionsSequenceTest, EveryStyleKeepsWhatWasSetAndCancelKeepsNothing)
{
    for (const Style &style : kStyles) {
        SCOPED_TRACE(style.id);
        Shown set;
        set = Open(
            style,
            [&](CPrintStyleDlg &dialog) {
                const QStringList faults = Walk(dialog, EveryControl(dialog, 0));
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
                ChooseFonts(dialog, 0);
            },
            true);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        const Shown again = Open(style, nullptr, false);
        EXPECT_TRUE(Differences(set, again).isEmpty())
            << Differences(set, again).join(QLatin1Char('\n')).toStdString();

        Open(
            style,
            [&](CPrintStyleDlg &dialog) {
                const QStringList faults = Walk(dialog, EveryControl(dialog, 1));
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
                ChooseFonts(dialog, 1);
            },
            false);
        const Shown afterCancel = Open(style, nullptr, false);
        EXPECT_TRUE(Differences(set, afterCancel).isEmpty())
            << Differences(set, afterCancel).join(QLatin1Char('\n')).toStdString();
    }
}

// A time that is no time, or an end before the start, is refused with its message and the
// focus on the field; the dialog stays open and nothing is stored.
TEST_F(PrintOptionsSequenceTest, WrongTimesAreRefusedOnTheirField)
{
    struct Case
    {
        const char *from, *to;
        const char *field;
        const char *message;
    };
    const Case cases[] = {
        {"half past", "17:00", "Print from:", "Please specify a valid time."},
        {"25:00", "17:00", "Print from:", "Please specify a valid time."},
        {"8:00", "zzz", "Print to:", "Please specify a valid time."},
        {"10:00", "9:00", "Print to:", "The end time you entered occurs before the start time."},
    };
    for (const Style &style : {kStyles[0], kStyles[1]}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2-%3").arg(style.id).arg(c.from, c.to).toStdString());
            m_messages.shown.clear();
            const QString section = QStringLiteral("Printing\\") + (style.id == 257 ? "Day" : "MDay");
            const int storedFrom = GetProfileInt(section, QStringLiteral("TS"), -1);
            bool stayed = false;
            QString focused;
            Open(
                style,
                [&](CPrintStyleDlg &dialog) {
                    Type(Find(dialog, QStringLiteral("Print from:")), QString::fromLatin1(c.from));
                    Type(Find(dialog, QStringLiteral("Print to:")), QString::fromLatin1(c.to));
                    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                    stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                    QWidget *field = Find(dialog, QString::fromLatin1(c.field));
                    QWidget *focus = dialog.focusWidget();
                    focused = focus && field && (focus == field || field->isAncestorOf(focus))
                                  ? QString::fromLatin1(c.field)
                                  : (focus ? NameOf(focus, dialog) : QString());
                },
                false);
            EXPECT_TRUE(stayed);
            EXPECT_EQ(m_messages.LastText(), QString::fromLatin1(c.message));
            EXPECT_EQ(focused, QString::fromLatin1(c.field));
            EXPECT_EQ(GetProfileInt(section, QStringLiteral("TS"), -1), storedFrom);
        }
    }
}

} // namespace

// Over a calendar opened read-only the header and footer texts, kept in the file, are grey and
// so are the fields they could take; the style's other choices are the person's and are kept.
TEST_F(PrintOptionsSequenceTest, AReadOnlyCalendarKeepsItsTextsAndTakesTheOtherChoices)
{
    delete Window();
    m_frame.reset();
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
    ASSERT_TRUE(m_doc.IsReadOnly());
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    const Style &month = kStyles[3];
    QStringList enabledTexts;
    const Shown set = Open(
        month,
        [&](CPrintStyleDlg &dialog) {
            for (const Control &c : Controls(dialog))
                if (qobject_cast<QLineEdit *>(c.widget) && c.widget->isEnabled())
                    enabledTexts << c.name;
            for (QPushButton *b : dialog.findChildren<QPushButton *>())
                if (b->toolTip().startsWith(QStringLiteral("Insert")) && b->isEnabled())
                    enabledTexts << b->toolTip();
            Find<QAbstractButton>(dialog, QStringLiteral("Print on two pages"))->click();
        },
        true);
    EXPECT_TRUE(enabledTexts.isEmpty()) << enabledTexts.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(set.value(QStringLiteral("Print on two pages")), QStringLiteral("on"));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Printing\\Month"), QStringLiteral("P2"), 0), 1);
    EXPECT_EQ(Differences(set, Open(month, nullptr, false)), QStringList());
}
