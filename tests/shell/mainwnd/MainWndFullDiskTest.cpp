// The event editor of the main window on a disk that fills up or fails: OK on a full disk says
// so and the editor stays; once room is freed the same OK saves and the view shows the event. A
// write that failed inside the file is named with the offer to open it again, and after Yes the
// same OK saves.
#include "MainWndFixture.h"

#include "common/FilledDisk.h"
#include "core/items/EventItem.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>

namespace {

// A disk whose next sync fails (a drive that went away a moment): whether the change reached it
// is not known.
class FailingSyncs final : public IStorageFileIo
{
  public:
    explicit FailingSyncs(CDataFile &file) : m_file(file) { m_file.GetStorageFile().SetFileIo(this); }
    ~FailingSyncs() override { m_file.GetStorageFile().SetFileIo(nullptr); }
    FailingSyncs(const FailingSyncs &) = delete;
    FailingSyncs &operator=(const FailingSyncs &) = delete;
    ssize_t Write(int fd, const void *buffer, std::size_t length, std::uint64_t offset) override
    {
        return ::pwrite(fd, buffer, length, static_cast<off_t>(offset));
    }
    int Sync(int fd) override
    {
        if (m_failed++ > 0)
            return ::fdatasync(fd);
        errno = EIO;
        return -1;
    }

  private:
    CDataFile &m_file;
    int m_failed = 0;
};

class MainWndFullDiskTest : public MainWndFixture
{
  protected:
    QStringList Subjects() const
    {
        QStringList subjects;
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i)
            subjects << view->GetEntry(i)->GetSubject();
        return subjects;
    }
    static void TypeSubject(QDialog &dialog, const QString &subject)
    {
        dialog.findChild<CNotesEdit *>(QStringLiteral("subject"))->setPlainText(subject);
    }
    static void ClickOk(QDialog &dialog)
    {
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
};

TEST_F(MainWndFullDiskTest, TheEditorsOkSavesOnceRoomIsFreed)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Active()->GoToDate(1, m_today);
    FilledDisk disk(m_doc.GetDataFile());
    // Far-off events use up the room the file keeps ahead of its end; then the disk is full.
    for (const int notes : {3000, 0}) {
        HRESULT filled = S_OK;
        for (int i = 0; i < 500 && filled == S_OK; ++i) {
            CEventItem event;
            event.SetSubject(QStringLiteral("Filler"));
            event.SetNotes(QString(notes, u'n'));
            event.SetStart(CDateTime(2030, 1, 1, 9, 0));
            event.SetDuration(CDateSpan(0, 1, 0, 0));
            filled = m_doc.StoreEvent(event, true);
        }
        ASSERT_EQ(filled, HresultFromSystem(SystemError::DiskFull));
    }
    m_messages.shown.clear();

    bool stayedOpen = false;
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [&](CEditEventDlg &d) {
                                              TypeSubject(d, QStringLiteral("Concert"));
                                              ClickOk(d);
                                              stayedOpen = d.isVisible();
                                              disk.Free(1 << 20);
                                              ClickOk(d);
                                          }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("There is not enough space on the disk."));
    QApplication::processEvents();
    EXPECT_TRUE(Subjects().contains(QStringLiteral("Concert"))) << Subjects().join(", ").toStdString();
    EXPECT_EQ(m_doc.GetDataFile().GetStorageFile().GetStickyError(), S_OK);
}

TEST_F(MainWndFullDiskTest, AFailedWriteNamesTheFileAndAfterTheReopenTheSameOkSaves)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Active()->GoToDate(1, m_today);
    m_messages.answer = MessageResult::Yes;
    bool stayedOpen = false;
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [&](CEditEventDlg &d) {
                                              TypeSubject(d, QStringLiteral("Concert"));
                                              {
                                                  FailingSyncs failing(m_doc.GetDataFile());
                                                  ClickOk(d);
                                              }
                                              stayedOpen = d.isVisible();
                                              m_messages.answer = MessageResult::No;
                                              if (stayedOpen)
                                                  ClickOk(d);
                                          }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_GE(m_messages.shown.size(), 1);
    const MessageBoxRequest asked = m_messages.shown.first();
    EXPECT_TRUE(asked.text.contains(QDir::toNativeSeparators(m_path))) << asked.text.toStdString();
    EXPECT_FALSE(asked.text.contains(QStringLiteral("Unknown error"))) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    EXPECT_EQ(m_messages.shown.size(), 1) << m_messages.LastText().toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(m_doc.IsOpen());
    EXPECT_EQ(Subjects().count(QStringLiteral("Concert")), 1) << Subjects().join(", ").toStdString();
    int stored = 0;
    EXPECT_EQ(m_doc.CountItemsOfKind(1, stored), S_OK);
    EXPECT_EQ(stored, 1);
}

} // namespace
