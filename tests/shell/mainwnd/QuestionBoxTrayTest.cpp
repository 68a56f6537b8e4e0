// A question box up in the real main window (the Delete questions on the screen) holds
// the tray and the hot keys as an error box does: the tray's entries are grey and the New Event
// and New Task hot keys open no editor under it; once it is answered they work again.
#include "MainWndFixture.h"

#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/system/AppSettings.h"
#include "editing/base/RecurrencePromptDlg.h"
#include "editing/event/EditEventDlg.h"
#include "shell/app/MessageBoxPort.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/HotKeySet.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>

namespace {

class QuestionBoxTrayTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        m_settingsBefore = ProgramSettings();
    }
    void TearDown() override
    {
        SetMessagePort(&m_messages);
        ProgramSettings() = m_settingsBefore;
        MainWndFixture::TearDown();
    }
    int EventsCalled(const QString &subject)
    {
        int n = 0;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.LoadEvent(e) == S_OK && e.GetSubject() == subject)
                ++n;
            return S_OK;
        });
        return n;
    }
    // The tray menu's entries as it would show now, by command.
    QMap<int, bool> TrayEntries()
    {
        m_frame->PrepareTrayMenu();
        QMap<int, bool> enabled;
        std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->menu())
                    walk(action->menu());
                else if (action->data().isValid())
                    enabled[action->data().toInt()] = action->isEnabled();
            }
        };
        walk(m_frame->TrayMenu());
        return enabled;
    }
    AppSettings m_settingsBefore;
};

// The Delete question of a single event (a message box) and of an occurrence of a series (the
// occurrence-or-series question), each answered with Cancel.
TEST_F(QuestionBoxTrayTest, TheTrayAndTheHotKeysOpenNothingUnderTheDeleteQuestion)
{
    CEventItem dentist;
    dentist.SetSubject(QStringLiteral("Dentist"));
    dentist.SetStart(CDateTime(2026, 12, 12, 10, 15));
    dentist.SetDuration(CDateSpan::FromMinutes(30));
    ASSERT_EQ(m_doc.StoreEvent(dentist, true), S_OK);
    CEventItem standUp;
    standUp.SetSubject(QStringLiteral("Stand-up"));
    standUp.SetStart(CDateTime(2026, 12, 10, 9, 0));
    standUp.SetDuration(CDateSpan::FromMinutes(15));
    standUp.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, CDateTime(2026, 12, 10), CDateTime());
    ASSERT_EQ(m_doc.StoreEvent(standUp, true), S_OK);
    OpenWindow();
    ProgramSettings().confirmDelete = 1;
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    QApplication::processEvents();
    const QMap<int, bool> idle = TrayEntries();
    ASSERT_TRUE(idle.value(ShellCmd::NewTask));
    ASSERT_TRUE(idle.value(ShellCmd::NewEventFirst));

    CMessageBoxPort screen;
    SetMessagePort(&screen);
    for (const QString subject : {QStringLiteral("Dentist"), QStringLiteral("Stand-up")}) {
        SCOPED_TRACE(subject.toStdString());
        ASSERT_TRUE(ClickEntry(*Active()->GetViewCtrl(), [&](const QString &s) { return s == subject; }));
        // Whatever editor opens while the question waits is recorded and cancelled.
        QStringList openedUnder;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && !qobject_cast<QMessageBox *>(dialog) &&
                !qobject_cast<CRecurrencePromptDlg *>(dialog)) {
                openedUnder << QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        closer.start();
        QString question;
        int nesting = -1;
        QMap<int, bool> whileUp;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!question.isEmpty() ||
                !(qobject_cast<QMessageBox *>(box) || qobject_cast<CRecurrencePromptDlg *>(box)))
                return;
            question = QString::fromLatin1(box->metaObject()->className());
            nesting = GetMessageBoxNesting();
            whileUp = TrayEntries();
            for (int key : {HotKeyId::NewEvent, HotKeyId::NewTask})
                m_frame->OnHotKey(key);
            for (int id : {ShellCmd::NewEventDefault, ShellCmd::NewEventFirst, ShellCmd::NewRecurringFirst,
                           ShellCmd::NewTask})
                m_frame->RunCommand(id);
            if (box->isVisible())
                static_cast<QDialog *>(box)->reject();
        });
        driver.start();
        Window()->RunCommand(ShellCmd::Delete);
        driver.stop();
        closer.stop();

        ASSERT_FALSE(question.isEmpty()) << "the Delete question was not asked";
        EXPECT_GT(nesting, 0) << qPrintable(question);
        EXPECT_TRUE(openedUnder.isEmpty()) << qPrintable(openedUnder.join(QLatin1Char(' ')));
        for (auto it = whileUp.cbegin(); it != whileUp.cend(); ++it)
            EXPECT_FALSE(it.value()) << "tray entry " << it.key() << " enabled under the question";
        EXPECT_EQ(EventsCalled(subject), 1) << "Cancel keeps the event";

        // Answered, the tray and the hot keys work again.
        EXPECT_EQ(GetMessageBoxNesting(), 0);
        EXPECT_EQ(TrayEntries(), idle);
        EXPECT_TRUE(
            WithModal<CEditEventDlg>([&] { m_frame->OnHotKey(HotKeyId::NewEvent); }, [](CEditEventDlg &) {}));
    }
}

} // namespace
