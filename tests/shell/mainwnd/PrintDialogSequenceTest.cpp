// File, Print walked as a person walks it in the real main window over a data file: each control
// set in turn moves only what it governs (the style shows the date range or the item choices),
// Setup... between the choices keeps them, and a date range that is no range is refused on its
// field, for Print and for Preview alike.
#include "MainWndFixture.h"

#include "common/DialogWalk.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace DialogWalk;

const QStringList kRangeOrItems = {QStringLiteral("All items"), QStringLiteral("Only selected items"),
                                   QStringLiteral("Start each item on a new page"), QStringLiteral("Start:"),
                                   QStringLiteral("End:")};

class PrintDialogSequenceTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    }
    // File, Print; `act` on the print dialog, which is then cancelled if it still stands.
    bool Print(const std::function<void(CPrintDialogQV &)> &act)
    {
        return WithDialog<CPrintDialogQV>([&] { Window()->RunCommand(ShellCmd::Print); }, act);
    }
    static QComboBox *StyleCombo(CPrintDialogQV &dialog)
    {
        return Find<QComboBox>(dialog, QStringLiteral("QComboBox"));
    }
};

// Every style in turn, and in each every choice it shows: the choices of one style are still
// there when another style was looked at in between.
TEST_F(PrintDialogSequenceTest, EachStyleShowsItsChoicesAndKeepsThemWhileAnotherIsLookedAt)
{
    ASSERT_TRUE(Print([](CPrintDialogQV &dialog) {
        QComboBox *style = StyleCombo(dialog);
        ASSERT_NE(style, nullptr);
        ASSERT_EQ(style->count(), 8);
        QStringList faults;
        for (int i = 0; i < style->count(); ++i) {
            const QString name = style->itemText(i);
            faults += Walk(
                dialog, {{QStringLiteral("QComboBox"),
                          [name](QWidget *w) { Choose(static_cast<QComboBox *>(w), name); }, kRangeOrItems}});
            std::vector<Step> steps;
            for (const Control &c : Controls(dialog)) {
                if (!kRangeOrItems.contains(c.name))
                    continue;
                if (auto *radio = qobject_cast<QRadioButton *>(c.widget); radio && radio->isChecked())
                    continue;
                // The radio buttons move each other.
                steps.push_back(
                    {c.name, nullptr, {QStringLiteral("All items"), QStringLiteral("Only selected items")}});
            }
            faults += Walk(dialog, steps);
            const Shown chosen = Read(dialog);
            // Another style looked at, and back.
            Choose(style, style->itemText((i + 1) % style->count()));
            Choose(style, name);
            for (const QString &line : Differences(chosen, Read(dialog)))
                faults << name + QStringLiteral(", after another style: ") + line;
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        const Shown memo = Read(dialog);
        EXPECT_EQ(memo.value(QStringLiteral("Start each item on a new page")), QStringLiteral("on"));
        EXPECT_EQ(memo.value(QStringLiteral("Only selected items")), QStringLiteral("on"));
    }));
}

// Setup... opens the options of the style chosen; its OK comes back to the dialog as it was left.
TEST_F(PrintDialogSequenceTest, SetupBetweenTheChoicesKeepsThem)
{
    for (const char *styleName : {"Table", "Memo", "Month"}) {
        SCOPED_TRACE(styleName);
        QString caption;
        Shown before, after;
        ASSERT_TRUE(Print([&](CPrintDialogQV &dialog) {
            ASSERT_TRUE(Choose(StyleCombo(dialog), QString::fromLatin1(styleName)));
            if (auto *start = Find<CDatePickerCtrl>(dialog, QStringLiteral("Start:"));
                start && start->isVisible()) {
                start->SetDateTime(CDateTime(2026, 12, 1));
                Find<CDatePickerCtrl>(dialog, QStringLiteral("End:"))->SetDateTime(CDateTime(2026, 12, 24));
            } else {
                Find<QAbstractButton>(dialog, QStringLiteral("Only selected items"))->click();
            }
            before = Read(dialog);
            QPushButton *setup = nullptr;
            for (QPushButton *b : dialog.findChildren<QPushButton *>())
                if (Plain(b->text()) == QStringLiteral("Setup..."))
                    setup = b;
            ASSERT_NE(setup, nullptr);
            ASSERT_TRUE(setup->isVisible());
            EXPECT_TRUE(WithModal<CPrintStyleDlg>([setup] { setup->click(); },
                                                  [&](CPrintStyleDlg &options) {
                                                      caption = options.windowTitle();
                                                      options.accept();
                                                  }));
            after = Read(dialog);
        }));
        EXPECT_EQ(caption, QStringLiteral("Printing Options: ") + QString::fromLatin1(styleName));
        EXPECT_TRUE(Differences(before, after).isEmpty())
            << Differences(before, after).join(QLatin1Char('\n')).toStdString();
    }
}

// A start after the end is refused on the end date with its message, for Print and for Preview;
// the dialog stays, and the dates may then be mended.
TEST_F(PrintDialogSequenceTest, AnEndBeforeTheStartIsRefusedOnTheEndDate)
{
    for (const char *button : {"Print", "Preview"}) {
        SCOPED_TRACE(button);
        m_messages.shown.clear();
        bool stayed = false;
        bool onEnd = false;
        ASSERT_TRUE(Print([&](CPrintDialogQV &dialog) {
            ASSERT_TRUE(Choose(StyleCombo(dialog), QStringLiteral("Table")));
            Find<CDatePickerCtrl>(dialog, QStringLiteral("Start:"))->SetDateTime(CDateTime(2026, 12, 20));
            Find<CDatePickerCtrl>(dialog, QStringLiteral("End:"))->SetDateTime(CDateTime(2026, 12, 19));
            QPushButton *press = nullptr;
            for (QPushButton *b : dialog.findChildren<QPushButton *>())
                if (Plain(b->text()) == QString::fromLatin1(button) && b->isVisible())
                    press = b;
            ASSERT_NE(press, nullptr);
            press->click();
            stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            // Read while the dialog stands: the end field holds the focus, or its text does.
            QWidget *focus = dialog.focusWidget();
            QWidget *end = Find(dialog, QStringLiteral("End:"));
            onEnd = focus && end && (focus == end || end->isAncestorOf(focus));
        }));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(m_messages.LastText(),
                  QStringLiteral("The end date you entered occurs before the start date."));
        EXPECT_TRUE(onEnd);
    }
}

} // namespace
