// Tools, Options walked as a person walks it in the real main window over a data file: on every
// page each control set in turn moves only what it governs; OK and Options again show what was
// set, the settings a new start reads hold it and the data file holds the item types; Cancel
// keeps what was there.
#include "MainWndFixture.h"

#include "common/DialogWalk.h"
#include "core/system/AppSettings.h"
#include "editing/types/EditItemTypeDlg.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/options/ItemTypeBlobs.h"
#include "shell/options/OptionsAdvancedPage.h"
#include "shell/options/OptionsColorsPage.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsGeneralPage.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

namespace {

using namespace DialogWalk;

class OptionsSequenceTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_saved = ProgramSettings();
        CFirstRunDefaults::SetAutostartFolder(m_profile.Folder() + QStringLiteral("/autostart"));
        OpenWindow();
    }
    void TearDown() override
    {
        CFirstRunDefaults::SetAutostartFolder(QString());
        MainWndFixture::TearDown();
        ProgramSettings() = m_saved;
        ApplyCalendarRules(ProgramSettings());
    }
    // Tools, Options; `act` runs on the dialog, which is then closed with OK when `ok`, else
    // cancelled. What each page showed when `act` was done, by page.
    std::vector<Shown> Open(const std::function<void(COptionsDlg &)> &act, bool ok)
    {
        std::vector<Shown> pages;
        const bool came = WithDialog<COptionsDlg>(
            [&] { RunOptionsCommand(m_doc, *m_frame); },
            [&](COptionsDlg &dialog) {
                dialog.ColorsPage()->SetColorChooser(
                    [this](QWidget *, COLORREF &colour, COptionsColorsModel::CustomColors &custom) {
                        colour = m_nextColour;
                        custom[3] = m_nextColour;
                        m_nextColour += 0x030201;
                        return true;
                    });
                if (act)
                    act(dialog);
                for (int i = 0; i < 5; ++i) {
                    dialog.Sheet()->SetActivePage(i);
                    pages.push_back(Read(*dialog.Sheet()->GetPage(i)));
                }
                if (ok)
                    dialog.accept();
                else
                    dialog.reject();
            });
        EXPECT_TRUE(came);
        return pages;
    }
    // Walks page `index` with `steps`, the page shown first as a person clicks its tab.
    static QStringList WalkPage(COptionsDlg &dialog, int index,
                                const std::function<std::vector<Step>(QWidget &)> &steps)
    {
        if (!dialog.Sheet()->SetActivePage(index))
            return {QStringLiteral("page %1 cannot be shown").arg(index)};
        QCoreApplication::processEvents();
        QWidget &page = *dialog.Sheet()->GetPage(index);
        return Walk(page, steps(page));
    }
    // Every box and choice of the page changed once, in order; `typed` for the fields to type.
    static std::vector<Step> PlainSteps(QWidget &page, const std::map<QString, QString> &typed,
                                        const std::map<QString, QStringList> &governs = {})
    {
        std::vector<Step> steps;
        for (const Control &c : Controls(page)) {
            Step step{c.name, nullptr, {}};
            if (auto it = governs.find(c.name); it != governs.end())
                step.mayMove = it->second;
            if (auto it = typed.find(c.name); it != typed.end()) {
                const QString text = it->second;
                step.act = [text](QWidget *w) {
                    Type(w, text);
                    Leave(w);
                };
            } else if (qobject_cast<CColorButton *>(c.widget)) {
                step.act = [](QWidget *w) { static_cast<QPushButton *>(w)->click(); };
            } else if (qobject_cast<CTreeOptionsCtrl *>(c.widget)) {
                const QString name = c.name;
                step.act = [name](QWidget *w) {
                    auto *tree = static_cast<CTreeOptionsCtrl *>(w);
                    for (QTreeWidgetItemIterator it(tree); *it; ++it)
                        if ((*it)->text(0) == name)
                            tree->Activate(*it);
                };
            } else if (qobject_cast<QLineEdit *>(c.widget) || qobject_cast<QListWidget *>(c.widget) ||
                       c.value.endsWith(QStringLiteral(" (grey)"))) {
                continue; // the hot keys need the desktop's keys; the list has its own steps
            }
            steps.push_back(step);
        }
        return steps;
    }
    // Every page walked: the General page's boxes, choices and times, the item types (a default
    // event and task type, one deleted, the gradient), the Appearance colours and boxes and
    // every switch of the Advanced tree.
    void WalkEveryPage(COptionsDlg &dialog, int round)
    {
        QStringList faults = WalkPage(dialog, 0, [round](QWidget &page) {
            return PlainSteps(
                page,
                {{QStringLiteral("Start time:"), round ? QStringLiteral("730") : QStringLiteral("6:30")},
                 {QStringLiteral("End time:"), round ? QStringLiteral("19") : QStringLiteral("1845")}});
        });

        COptionsItemTypesPage &types = *dialog.ItemTypesPage();
        dialog.Sheet()->SetActivePage(1);
        const auto select = [&types](const QString &name) {
            for (int row = 0; row < types.List()->count(); ++row)
                if (types.List()->item(row)->text() == name)
                    types.List()->setCurrentRow(row);
        };
        select(round ? QStringLiteral("Meeting") : QStringLiteral("Birthday"));
        for (QPushButton *b : types.findChildren<QPushButton *>())
            if (Plain(b->text()) == QStringLiteral("Default Event"))
                b->click();
        select(round ? QStringLiteral("Holiday") : QStringLiteral("Anniversary"));
        for (QPushButton *b : types.findChildren<QPushButton *>())
            if (Plain(b->text()) == QStringLiteral("Default Task"))
                b->click();
        select(round ? QStringLiteral("Vacation") : QStringLiteral("Phone Call"));
        m_messages.answer = MessageResult::Yes;
        types.DeleteButton()->click();
        faults += WalkPage(dialog, 1, [](QWidget &) {
            return std::vector<Step>{{QStringLiteral("Gradient background"), nullptr, {}}};
        });
        faults += WalkPage(dialog, 2, [](QWidget &page) {
            return PlainSteps(page, {},
                              {{QStringLiteral("Use the following colors for panes"),
                                {QStringLiteral("Background color:"), QStringLiteral("Text color:")}}});
        });
        faults += WalkPage(dialog, 4, [](QWidget &page) { return PlainSteps(page, {}); });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    QStringList DefaultTypes()
    {
        QStringList out;
        CItemTypeList &list = m_doc.GetItemTypes();
        for (int i = 0; i < list.GetTypeCount(); ++i) {
            const CItemType *t = list.GetType(i);
            if (t->GetFlags() & CItemType::kFlagDefaultEvent)
                out << QStringLiteral("event ") + t->GetName();
            if (t->GetFlags() & CItemType::kFlagDefaultTask)
                out << QStringLiteral("task ") + t->GetName();
        }
        return out;
    }

    AppSettings m_saved;
    COLORREF m_nextColour = 0x102030;
};

TEST_F(OptionsSequenceTest, EveryPageKeepsWhatWasSetAndCancelKeepsNothing)
{
    const std::vector<Shown> set = Open([this](COptionsDlg &dialog) { WalkEveryPage(dialog, 0); }, true);
    EXPECT_TRUE(m_messages.shown.size() == 1) << m_messages.LastText().toStdString(); // the delete question
    const std::vector<Shown> again = Open(nullptr, false);
    ASSERT_EQ(again.size(), set.size());
    for (std::size_t i = 0; i < set.size(); ++i)
        EXPECT_TRUE(Differences(set[i], again[i]).isEmpty())
            << "page " << i << ":\n"
            << Differences(set[i], again[i]).join(QLatin1Char('\n')).toStdString();
    QStringList defaults = DefaultTypes();
    defaults.sort();
    EXPECT_EQ(defaults, QStringList({QStringLiteral("event Birthday"), QStringLiteral("task Anniversary")}));

    // What a new start of the program reads is what the dialog showed.
    AppSettings restarted;
    restarted.Load(CProfile::Instance(), AppSettingsEnvironment::FromSystem(false));
    const AppSettings &live = ProgramSettings();
    EXPECT_EQ(restarted.workDays, live.workDays);
    EXPECT_EQ(restarted.firstDayOfWeek, live.firstDayOfWeek);
    EXPECT_EQ(restarted.weekOfYearRule, live.weekOfYearRule);
    EXPECT_EQ(restarted.workStart, live.workStart);
    EXPECT_EQ(restarted.workEnd, live.workEnd);
    EXPECT_EQ(live.workStart, AppSettings::PackTime(6, 30));
    EXPECT_EQ(live.workEnd, AppSettings::PackTime(18, 45));

    m_messages.shown.clear();
    Open([this](COptionsDlg &dialog) { WalkEveryPage(dialog, 1); }, false);
    const std::vector<Shown> afterCancel = Open(nullptr, false);
    for (std::size_t i = 0; i < set.size(); ++i)
        EXPECT_TRUE(Differences(set[i], afterCancel[i]).isEmpty())
            << "page " << i << ":\n"
            << Differences(set[i], afterCancel[i]).join(QLatin1Char('\n')).toStdString();
    QStringList kept = DefaultTypes();
    kept.sort();
    EXPECT_EQ(kept, defaults);
}

} // namespace

// A time that is no time, or an end before the start, keeps the dialog on the General page with
// its message and the focus on the field, whether OK is pressed or another page is chosen; the
// live working hours stay.
TEST_F(OptionsSequenceTest, WrongTimesAreRefusedOnTheirField)
{
    struct Case
    {
        const char *start, *end;
        const char *field;
        const char *message;
    };
    const Case cases[] = {
        {"half past", "17:00", "Start time:", "Please specify a valid time."},
        {"25:00", "17:00", "Start time:", "Please specify a valid time."},
        {"8:00", "zzz", "End time:", "Please specify a valid time."},
        {"10:00", "9:59", "End time:", "The end time you entered occurs before the start time."},
    };
    const int workStart = ProgramSettings().workStart;
    for (const bool byTab : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1-%2 %3").arg(c.start, c.end).arg(byTab).toStdString());
            m_messages.shown.clear();
            bool stayed = false;
            QString focused;
            int page = -1;
            Open(
                [&](COptionsDlg &dialog) {
                    COptionsGeneralPage &general = *dialog.GeneralPage();
                    Type(general.StartTime(), QString::fromLatin1(c.start));
                    Type(general.EndTime(), QString::fromLatin1(c.end));
                    if (byTab)
                        dialog.Sheet()->SetActivePage(2);
                    else
                        dialog.accept();
                    stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                    page = dialog.Sheet()->GetActivePage() == &general ? 0 : 1;
                    QWidget *field = Find(general, QString::fromLatin1(c.field));
                    QWidget *focus = general.focusWidget();
                    focused = field && focus && (focus == field || field->isAncestorOf(focus))
                                  ? QString::fromLatin1(c.field)
                                  : (focus ? NameOf(focus, general) : QString());
                    // The page stays until the time is mended.
                    Type(general.StartTime(), QStringLiteral("8:00"));
                    Type(general.EndTime(), QStringLiteral("17:00"));
                },
                false);
            EXPECT_TRUE(stayed);
            EXPECT_EQ(page, 0);
            EXPECT_EQ(m_messages.shown.value(0).text, QString::fromLatin1(c.message));
            EXPECT_EQ(focused, QString::fromLatin1(c.field));
            EXPECT_EQ(ProgramSettings().workStart, workStart);
        }
    }
}

// Over a calendar opened read-only the item types cannot be changed: every button that would
// change them is grey and a double-click edits nothing; the other pages still take their
// choices, and OK leaves the file as it was.
TEST_F(OptionsSequenceTest, AReadOnlyCalendarKeepsItsItemTypes)
{
    delete Window();
    m_frame.reset();
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
    ASSERT_TRUE(m_doc.IsReadOnly());
    OpenWindow();
    const QByteArray before = StoredItemTypesBlob(m_doc);
    bool editorCame = false;
    QStringList enabled;
    Open(
        [&](COptionsDlg &dialog) {
            ASSERT_TRUE(dialog.Sheet()->SetActivePage(1));
            COptionsItemTypesPage &page = *dialog.ItemTypesPage();
            for (QPushButton *b : page.findChildren<QPushButton *>())
                if (b->isEnabled())
                    enabled << Plain(b->text());
            QListWidget *list = page.List();
            const QPoint at = list->visualItemRect(list->item(0)).center();
            editorCame = WithModal<CEditItemTypeDlg>(
                [&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at); },
                [](CEditItemTypeDlg &editor) { editor.reject(); });
            page.GradientBox()->click();
            ASSERT_TRUE(dialog.Sheet()->SetActivePage(2));
            dialog.ColorsPage()->LargeIconsBox()->click();
        },
        true);
    EXPECT_TRUE(enabled.isEmpty()) << enabled.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(editorCame);
    EXPECT_EQ(StoredItemTypesBlob(m_doc), before);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("TLI"), 1), 0);
}

namespace {

// A type made in Options keeps the filter each view shows, by the type it names: the Tasks
// view filtered by "Alarm" still shows "All Tasks - ( Alarm )" and only Alarm tasks.
TEST_F(OptionsSequenceTest, ANewItemTypeKeepsTheFilterTheViewShows)
{
    const int alarm = m_doc.GetItemTypes().FindType(QStringLiteral("Alarm"));
    ASSERT_GE(alarm, 0);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::FilterTypeFirst + alarm));
    const QString before = Active()->GetFilterCaption();
    ASSERT_TRUE(before.contains(QStringLiteral("Alarm"))) << before.toStdString();
    Open(
        [&](COptionsDlg &dialog) {
            ASSERT_TRUE(dialog.Sheet()->SetActivePage(1));
            COptionsItemTypesPage &page = *dialog.ItemTypesPage();
            ASSERT_TRUE(WithModal<CEditItemTypeDlg>([&] { page.CreateButton()->click(); },
                                                    [](CEditItemTypeDlg &editor) {
                                                        auto *name = editor.findChild<QLineEdit *>(QStringLiteral("name"));
                                                        ASSERT_NE(name, nullptr);
                                                        name->setText(QStringLiteral("Aaa Errand"));
                                                        editor.accept();
                                                    }));
        },
        true);
    ASSERT_GE(m_doc.GetItemTypes().FindType(QStringLiteral("Aaa Errand")), 0);
    EXPECT_EQ(Active()->GetFilterCaption(), before);
    EXPECT_EQ(Active()->GetActiveFilter().GetName(), QStringLiteral("Alarm"));
    // The filter names the type, not the place it had in the list.
    const int alarmNow = m_doc.GetItemTypes().FindType(QStringLiteral("Alarm"));
    EXPECT_TRUE(Active()->GetActiveFilter().PassesTypeTest(alarmNow));
    EXPECT_FALSE(Active()->GetActiveFilter().PassesTypeTest(m_doc.GetItemTypes().FindType(QStringLiteral("Aaa Errand"))));
}

} // namespace
