// Every colour picker of the program as a person uses it in the real main window: the colour
// dialog it opens cancelled leaves the colour the picker had, and the window's OK keeps that one;
// the colour dialog's OK gives the picker the colour chosen, which the window's OK keeps. What was
// kept is read back from the window opened again. The colour dialog is the real one, answered
// through its own buttons.
#include "MainWndFixture.h"

#include "editing/types/EditItemTypeDlg.h"
#include "output/web/WebPublisher.h"
#include "output/web/WebPublishDlg.h"
#include "output/web/pages/WebGeneralPage.h"
#include "output/web/pages/WebColorsPage.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsColorsPage.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/controls/ColorComboBox.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractItemView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <optional>

namespace {

// A colour picker, where a person finds it and how it is used.
struct Picker
{
    const char *name;
    // Opens the window that holds the picker, runs `act` on the picker, then ends the window
    // with its OK (`ok`) or its Cancel.
    std::function<void(const std::function<void(QWidget &)> &act, bool ok)> within;
    // Opens the colour dialog from the picker as a person does.
    std::function<void(QWidget &)> pick;
};

COLORREF ShownBy(QWidget &picker)
{
    if (auto *combo = qobject_cast<CColorComboBox *>(&picker))
        return combo->GetColor();
    if (auto *button = qobject_cast<CColorButton *>(&picker))
        return button->GetColor();
    ADD_FAILURE() << "not a colour picker: " << picker.metaObject()->className();
    return 0;
}

void PressOk(QDialog &dialog, bool ok)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    if (ok && buttons && buttons->button(QDialogButtonBox::Ok))
        buttons->button(QDialogButtonBox::Ok)->click();
    else if (!ok)
        dialog.reject();
    else
        dialog.accept();
}

class ColourPicksCancelledTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        SetWebPageOpener([](const QUrl &) { return true; });
        OpenWindow();
    }
    void TearDown() override
    {
        SetWebPageOpener({});
        MainWndFixture::TearDown();
    }

    // Customize View of a view (the Date Navigator's Customize with no view): the picker found in it.
    using Within = std::function<void(const std::function<void(QWidget &)> &act, bool ok)>;
    Within Customize(int view, const std::function<QWidget *(QDialog &)> &find)
    {
        return [this, view, find](const std::function<void(QWidget &)> &act, bool ok) {
                    if (view != 0)
                        ASSERT_TRUE(Window()->RunCommand(view));
                    const int command = view != 0 ? ShellCmd::CustomizeView : CDateNavigatorWnd::kCmdCustomize;
                    ASSERT_TRUE(WithDialog<QDialog>([&] { Window()->RunCommand(command); },
                                                    [&](QDialog &dialog) {
                                                        QWidget *picker = find(dialog);
                                                        ASSERT_NE(picker, nullptr);
                                                        act(*picker);
                                                        PressOk(dialog, ok);
                                                    }));
                };
    }
    // Tools, Options, on page `index`.
    void InOptions(int index, const std::function<void(COptionsDlg &)> &act, bool ok)
    {
        ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); },
                                            [&](COptionsDlg &options) {
                                                ASSERT_TRUE(options.Sheet()->SetActivePage(index));
                                                act(options);
                                                if (ok)
                                                    options.OkButton()->click();
                                                else
                                                    options.reject();
                                            }));
    }

    // The colour dialog `open` brings up, answered through its buttons: OK on `colour`, or
    // Cancel when none is given.
    static void AnswerColours(const std::function<void()> &open, const std::optional<QColor> &colour)
    {
        EXPECT_TRUE(WithModal<QColorDialog>(open, [&](QColorDialog &colours) {
            if (colour)
                colours.setCurrentColor(*colour);
            colours.findChild<QDialogButtonBox *>()
                ->button(colour ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        }));
    }
};

TEST_F(ColourPicksCancelledTest, ACancelledPickLeavesTheColourAndOkKeepsIt)
{
    const auto chooseCustom = [](QWidget &picker) {
        // "Custom...", the list's last entry, as the keyboard reaches it.
        picker.setFocus();
        QTest::keyClick(&picker, Qt::Key_End);
    };
    const auto click = [](QWidget &picker) { static_cast<QPushButton &>(picker).click(); };
    const std::vector<Picker> pickers = {
        {"Customize Day View: background",
         Customize(ShellCmd::ViewDay, [](QDialog &d) { return d.findChild<CColorComboBox *>(); }), chooseCustom},
        {"Customize Month View: background",
         Customize(ShellCmd::ViewMonth, [](QDialog &d) { return d.findChild<CColorComboBox *>(); }), chooseCustom},
        {"Customize Year View: days with events",
         Customize(ShellCmd::ViewYear, [](QDialog &d) { return d.findChild<CColorButton *>(); }), click},
        {"Customize Date Navigator: days with events",
         Customize(0, [](QDialog &d) { return d.findChild<CColorButton *>(); }), click},
        {"Options, Appearance: overdue tasks",
         [this](const std::function<void(QWidget &)> &act, bool ok) {
             InOptions(2, [&](COptionsDlg &options) { act(*options.ColorsPage()->OverdueButton()); }, ok);
         },
         click},
        {"Options, Item Types, Edit...: text colour",
         [this](const std::function<void(QWidget &)> &act, bool ok) {
             InOptions(
                 1,
                 [&](COptionsDlg &options) {
                     COptionsItemTypesPage *page = options.ItemTypesPage();
                     page->List()->setCurrentRow(0);
                     EXPECT_TRUE(WithDialog<CEditItemTypeDlg>(
                         [&] { page->EditButton()->click(); },
                         [&](CEditItemTypeDlg &editor) {
                             editor.findChild<QCheckBox *>(QStringLiteral("ownColors"))->setChecked(true);
                             act(*editor.findChild<CColorButton *>(QStringLiteral("textColor")));
                             PressOk(editor, ok);
                         }));
                 },
                 ok);
         },
         click},
        {"File, Save as Web Page, Colors: background",
         [this](const std::function<void(QWidget &)> &act, bool ok) {
             ASSERT_TRUE(
                 WithDialog<CWebPublishDlg>([&] { Window()->RunCommand(ShellCmd::SaveAsWebPage); },
                                            [&](CWebPublishDlg &dialog) {
                                                // Written beside the calendar, not in the home folder
                                                // other tests publish to.
                                                dialog.GeneralPage()->fileName->setText(
                                                    m_dir.filePath(QStringLiteral("Web/calendar.html")));
                                                ASSERT_TRUE(dialog.Sheet()->SetActivePage(1));
                                                act(*dialog.ColorsPage()->background);
                                                // The page written by an earlier OK is replaced.
                                                m_messages.answer = MessageResult::Yes;
                                                if (ok)
                                                    dialog.accept();
                                                else
                                                    dialog.reject();
                                                m_messages.answer = MessageResult::Ok;
                                                EXPECT_FALSE(dialog.isVisible()) << m_messages.LastText().toStdString();
                                            }));
         },
         click},
    };
    for (std::size_t i = 0; i < pickers.size(); ++i) {
        const Picker &p = pickers[i];
        SCOPED_TRACE(p.name);
        COLORREF before = 0;
        p.within([&](QWidget &picker) { before = ShownBy(picker); }, false);
        // Cancelled: the colour stays, and OK keeps it.
        p.within(
            [&](QWidget &picker) {
                AnswerColours([&] { p.pick(picker); }, std::nullopt);
                EXPECT_EQ(ShownBy(picker), before) << "the cancelled pick changed the colour";
            },
            true);
        p.within([&](QWidget &picker) { EXPECT_EQ(ShownBy(picker), before) << "OK kept another colour"; }, false);
        // Taken: the colour chosen, and OK keeps it.
        const QColor chosen(0x20 + int(i), 0x60, 0xA0);
        const COLORREF chosenRef = COLORREF(chosen.red()) | COLORREF(chosen.green()) << 8 |
                                   COLORREF(chosen.blue()) << 16;
        p.within(
            [&](QWidget &picker) {
                AnswerColours([&] { p.pick(picker); }, chosen);
                EXPECT_EQ(ShownBy(picker), chosenRef);
            },
            true);
        p.within([&](QWidget &picker) { EXPECT_EQ(ShownBy(picker), chosenRef) << "OK did not keep it"; },
                 false);
    }
}

// The colour list of Customize View dropped as a person drops it: every entry in reach, "Default"
// and "Custom..." at its end too, the list as high as the screen allows and a scroll bar when the
// entries need more.
TEST_F(ColourPicksCancelledTest, TheColourListReachesEveryEntry)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    ASSERT_TRUE(WithDialog<QDialog>([&] { Window()->RunCommand(ShellCmd::CustomizeView); },
                                    [&](QDialog &dialog) {
                                        auto *combo = dialog.findChild<CColorComboBox *>();
                                        ASSERT_NE(combo, nullptr);
                                        ASSERT_GT(combo->count(), 10);
                                        QTest::mouseClick(combo, Qt::LeftButton);
                                        QAbstractItemView *list = combo->view();
                                        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
                                        const QRect screen = combo->screen()->availableGeometry();
                                        const QRect dropped = list->window()->frameGeometry();
                                        EXPECT_TRUE(screen.contains(dropped)) << "the list leaves the screen";
                                        const int rowHeight = list->visualRect(combo->model()->index(0, 0)).height();
                                        const int fit = std::min(combo->count(), screen.height() / rowHeight - 1);
                                        EXPECT_GE(list->viewport()->height(), fit * rowHeight)
                                            << "the list is lower than the screen allows";
                                        const QRect last = list->visualRect(combo->model()->index(combo->count() - 1, 0));
                                        const bool allShown = list->viewport()->rect().contains(last);
                                        EXPECT_TRUE(allShown || list->verticalScrollBar()->isVisible())
                                            << "\"Custom...\" out of sight, with no scroll bar";
                                        combo->hidePopup();
                                        dialog.reject();
                                    }));
}

} // namespace
