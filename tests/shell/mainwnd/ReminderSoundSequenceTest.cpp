// Reminder Options of an event and Setup Sound of an item type, walked as a person walks them in
// the real main window over a data file: each control set in turn moves only what it governs;
// OK, the editor's OK and the dialog again show what was set; Cancel keeps what was there. The
// desktop's file chooser is scripted, over sound files of a temporary folder.
#include "MainWndFixture.h"

#include "common/DialogWalk.h"
#include "core/items/EventItem.h"
#include "core/storage/DataFile.h"
#include "editing/event/EditEventDlg.h"
#include "editing/types/EditItemTypeDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "shell/reminders/ReminderOptionsDlg.h"
#include "shell/reminders/SetupSoundDlg.h"
#include "shell/sound/SoundChoicePanel.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace DialogWalk;

// These are the sound controls as Controls reports them: button captions, plus the object name
// "soundFiles" for the file list and "seconds" for the spin box.
const QStringList kSoundControls = {QStringLiteral("No sound"),     QStringLiteral("Default beep"),
                                    QStringLiteral("Sound file:"),  QStringLiteral("soundFiles"),
                                    QStringLiteral("Repeat sound"), QStringLiteral("Pause between sounds:"),
                                    QStringLiteral("seconds")};

// The controls that a control governs: they may move when it is set.
const std::map<QString, QStringList> kGoverns = {
    {QStringLiteral("Use custom sound options"), kSoundControls},
    {QStringLiteral("No sound"), kSoundControls},
    {QStringLiteral("Default beep"), kSoundControls},
    {QStringLiteral("Sound file:"), kSoundControls},
    {QStringLiteral("Repeat sound"), {QStringLiteral("Pause between sounds:"), QStringLiteral("seconds")}},
};

class ReminderSoundSequenceTest : public MainWndFixture
{
  protected:
    // Each sound file holds only four bytes, because the chooser only hands back their paths. The
    // event has a 15-minute reminder so that its editor's reminder Setup button is enabled, as
    // OpenReminderOptions asserts.
    void SetUp() override
    {
        MainWndFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from it, so a fatal failure there is
        // checked here before anything is built on a half-made fixture.
        if (HasFatalFailure())
            return;
        for (const char *name : {"chime.wav", "bell.wav", "gong.wav"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        CEventItem event;
        event.SetSubject(QStringLiteral("Dentist"));
        event.SetStart(CDateTime(2026, 12, 15, 9, 0));
        event.SetDuration(CDateSpan::FromMinutes(30));
        event.SetReminder(true, CDateSpan::FromMinutes(15));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
        // The week of the event is shown so Dentist() can find its entry.
        Active()->GoToDate(1, CDateTime(2026, 12, 15));
    }
    const CDisplayItem *Dentist() const
    {
        // Searches the entries of the view now shown; the result is null when there is no view or
        // no entry has that subject.
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i)
            if (view->GetEntry(i)->GetSubject() == QStringLiteral("Dentist"))
                return view->GetEntry(i);
        return nullptr;
    }
    // The event opened from the view, its Setup..., `act` on Reminder Options, which is then
    // closed with OK when `ok`, else cancelled; the editor is closed with OK. What Reminder
    // Options showed when `act` was done.
    Shown OpenReminderOptions(const std::function<void(CReminderOptionsDlg &)> &act, bool ok)
    {
        // Stays empty when the entry is missing, so a comparison against it will show every set
        // control as a difference.
        Shown shown;
        const CDisplayItem *entry = Dentist();
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return shown;
        const bool editor = WithDialog<CEditEventDlg>(
            [&] { Active()->OpenItem(*entry); },
            [&](CEditEventDlg &d) {
                auto *setup = d.findChild<QPushButton *>(QStringLiteral("reminderSetup"));
                ASSERT_NE(setup, nullptr);
                ASSERT_TRUE(setup->isEnabled());
                EXPECT_TRUE(WithDialog<CReminderOptionsDlg>([&] { setup->click(); },
                                                            [&](CReminderOptionsDlg &o) {
                                                                Prepare(o);
                                                                if (act)
                                                                    act(o);
                                                                // Read after `act` and before OK or Cancel, so the
                                                                // result is what the dialog showed while it was
                                                                // still open.
                                                                shown = Read(o);
                                                                if (ok)
                                                                    o.accept();
                                                                else
                                                                    o.reject();
                                                            }));
                // The editor's OK is clicked in both cases, so the options reach the file only
                // through what the reminder dialog kept itself; Cancel there must keep the old
                // values even across this save.
                d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
        EXPECT_TRUE(editor);
        return shown;
    }
    // Options, Item Types, the type, Edit..., Sound...: `act` on Setup Sound, closed with OK when
    // `ok`, else cancelled; the type editor and Options closed with OK.
    Shown OpenSetupSound(const QString &type, const std::function<void(CSetupSoundDlg &)> &act, bool ok)
    {
        Shown shown;
        EXPECT_TRUE(WithDialog<COptionsDlg>(
            [&] { RunOptionsCommand(m_doc, *m_frame); },
            [&](COptionsDlg &options) {
                // Page 1 of the sheet is taken as the Item Types page; the assertion stops the
                // walk if it cannot be made active.
                ASSERT_TRUE(options.Sheet()->SetActivePage(1));
                COptionsItemTypesPage &page = *options.ItemTypesPage();
                // There is no break, so the last row with that text becomes current; with no match
                // the row that was current stays.
                for (int row = 0; row < page.List()->count(); ++row)
                    if (page.List()->item(row)->text() == type)
                        page.List()->setCurrentRow(row);
                EXPECT_TRUE(WithDialog<CEditItemTypeDlg>(
                    [&] { page.EditButton()->click(); },
                    [&](CEditItemTypeDlg &editor) {
                        auto *sound = editor.findChild<QPushButton *>(QStringLiteral("soundButton"));
                        ASSERT_NE(sound, nullptr);
                        EXPECT_TRUE(WithDialog<CSetupSoundDlg>([&] { sound->click(); },
                                                               [&](CSetupSoundDlg &setup) {
                                                                   Prepare(setup);
                                                                   if (act)
                                                                       act(setup);
                                                                   shown = Read(setup);
                                                                   if (ok)
                                                                       setup.accept();
                                                                   else
                                                                       setup.reject();
                                                               }));
                        // The type editor and Options are both accepted, so only the Setup Sound
                        // OK or Cancel decides what is kept.
                        editor.accept();
                    }));
                options.accept();
            }));
        return shown;
    }
    // Browse... answers with the files of the temporary folder, one after another.
    void Prepare(QDialog &dialog)
    {
        auto *panel = dialog.findChild<CSoundChoicePanel *>();
        ASSERT_NE(panel, nullptr);
        // m_browsed is a member and keeps counting across dialogs and tests' repeated opens: calls
        // 0, 1, 2 give chime, bell, gong, and call 3 wraps back to chime.
        panel->SetFileChooser([this](QWidget *) {
            const char *names[] = {"chime.wav", "bell.wav", "gong.wav"};
            return m_dir.filePath(QString::fromLatin1(names[m_browsed++ % 3]));
        });
    }
    // Every control set once, in order, with two files chosen through Browse... on the way.
    static void WalkEveryControl(QDialog &dialog, int round)
    {
        auto *panel = dialog.findChild<CSoundChoicePanel *>();
        // Clicks every button in the panel whose caption, after Plain, reads "Browse..."; each
        // click asks the scripted chooser for the next file.
        const auto browse = [panel] {
            for (QPushButton *b : panel->findChildren<QPushButton *>())
                if (Plain(b->text()) == QStringLiteral("Browse..."))
                    b->click();
        };
        std::vector<Step> steps;
        for (const Control &c : Controls(dialog)) {
            // Each control starts with no action and with nothing allowed to move but itself;
            // kGoverns adds the controls it may change.
            Step step{c.name, nullptr, {}};
            if (auto it = kGoverns.find(c.name); it != kGoverns.end())
                step.mayMove = it->second;
            if (qobject_cast<QAbstractSpinBox *>(c.widget)) {
                // "seconds" gets "4" followed by the round, so 40 in round 0 and 41 in round 1;
                // any other spin box gets 2 or 3. The two rounds thus differ in every number.
                const QString typed = c.name == QStringLiteral("seconds")
                                          ? QStringLiteral("4") + QString::number(round)
                                          : QString::number(2 + round);
                step.act = [typed](QWidget *w) {
                    Type(w, typed);
                    Leave(w);
                };
            } else if (c.name == QStringLiteral("soundFiles")) {
                // Browses twice so two files are added to the list, then moves the list to the
                // next entry with ChooseNext.
                step.act = [browse](QWidget *w) {
                    browse();
                    browse();
                    ChooseNext(static_cast<QComboBox *>(w));
                };
            } else if (auto *radio = qobject_cast<QRadioButton *>(c.widget);
                       radio && (radio->isChecked() || c.name != (round ? QStringLiteral("Default beep")
                                                                        : QStringLiteral("Sound file:")))) {
                // Skipped radios are those already checked, since setting them would change
                // nothing, and every radio but this round's target. Round 0 targets "Sound file:"
                // and round 1 targets "Default beep"; "No sound" is never set.
                continue;
            }
            // Checkboxes and any other non-radio control keep a null action.
            steps.push_back(step);
        }
        // The sound choice first: what it enables comes after it.
        std::stable_partition(steps.begin(), steps.end(), [](const Step &s) {
            // stable_partition keeps the original order inside both groups, so only the sound
            // choice and the custom-options box move ahead.
            return s.control == QStringLiteral("Use custom sound options") ||
                   s.control == QStringLiteral("Default beep") || s.control == QStringLiteral("Sound file:");
        });
        // Walk returns one line per fault it found, such as a control that changed though no step
        // that governs it was taken.
        const QStringList faults = Walk(dialog, steps);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    int m_browsed = 0;
};

TEST_F(ReminderSoundSequenceTest, ReminderOptionsKeepWhatWasSetAndCancelKeepsNothing)
{
    // Round 0 is accepted. Reopening with Cancel must then show exactly what was set, including
    // Repeat sound on and 40 seconds.
    const Shown set = OpenReminderOptions([](CReminderOptionsDlg &o) { WalkEveryControl(o, 0); }, true);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    const Shown again = OpenReminderOptions(nullptr, false);
    EXPECT_TRUE(Differences(set, again).isEmpty())
        << Differences(set, again).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(set.value(QStringLiteral("Repeat sound")), QStringLiteral("on"));
    EXPECT_EQ(set.value(QStringLiteral("seconds")), QStringLiteral("40"));

    // Round 1 sets a different choice and different numbers, then cancels. Any value that leaked
    // into the file would show as a difference from `set` on the next open.
    OpenReminderOptions([](CReminderOptionsDlg &o) { WalkEveryControl(o, 1); }, false);
    const Shown afterCancel = OpenReminderOptions(nullptr, false);
    EXPECT_TRUE(Differences(set, afterCancel).isEmpty())
        << Differences(set, afterCancel).join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReminderSoundSequenceTest, SetupSoundOfAnItemTypeKeepsWhatWasSetAndCancelKeepsNothing)
{
    const QString type = QStringLiteral("Birthday");
    // The same two rounds run through Options on the Birthday item type. The check is that its
    // sound settings survive OK and that Cancel keeps nothing.
    const Shown set = OpenSetupSound(
        type, [](CSetupSoundDlg &s) { WalkEveryControl(s, 0); }, true);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    const Shown again = OpenSetupSound(type, nullptr, false);
    EXPECT_TRUE(Differences(set, again).isEmpty())
        << Differences(set, again).join(QLatin1Char('\n')).toStdString();

    OpenSetupSound(
        type, [](CSetupSoundDlg &s) { WalkEveryControl(s, 1); }, false);
    const Shown afterCancel = OpenSetupSound(type, nullptr, false);
    EXPECT_TRUE(Differences(set, afterCancel).isEmpty())
        << Differences(set, afterCancel).join(QLatin1Char('\n')).toStdString();
}

// "Sound file:" with no file chosen is refused with its message and the focus on the list.
TEST_F(ReminderSoundSequenceTest, ASoundFileWithoutAFileIsRefusedOnTheList)
{
    bool stayed = false;
    QString focused;
    OpenReminderOptions(
        [&](CReminderOptionsDlg &o) {
            // Custom options are switched on first, because the sound choices only become active
            // after that; then "Sound file:" is chosen without ever clicking Browse....
            Find<QAbstractButton>(o, QStringLiteral("Use custom sound options"))->click();
            Find<QAbstractButton>(o, QStringLiteral("Sound file:"))->click();
            o.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            // After a refused OK the dialog must still be visible and not accepted; both are read
            // before the walk cancels it.
            stayed = o.isVisible() && o.result() != QDialog::Accepted;
            focused = o.focusWidget() ? o.focusWidget()->objectName() : QString();
        },
        false);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("Please specify a sound file name."));
    EXPECT_EQ(focused, QStringLiteral("soundFiles"));
}

} // namespace
