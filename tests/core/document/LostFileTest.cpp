// The open calendar's file taken away under the program (its folder removed, another file put in
// its place): the person is told before the next change goes into a file that is gone, and may
// save the calendar elsewhere, where everything, the new change too, is kept.
#include "core/document/DocumentTestSupport.h"
#include "core/items/EventItem.h"
#include "core/storage/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

using namespace document_test;

namespace {

class LostFileTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        m_folder = m_dir.filePath(QStringLiteral("synced"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_path = m_folder + QStringLiteral("/calendar.qvd");
        CreateAndOpen();
        AddEvent(QStringLiteral("Before"), At(2024, 3, 20, 9, 0), Minutes(15));
    }

    // The subjects of the events of the file at `path`, read on their own.
    static QSet<QString> SubjectsIn(const QString &path)
    {
        QSet<QString> subjects;
        CDataFile file;
        EXPECT_EQ(file.Open(path, true), S_OK) << path.toStdString();
        EXPECT_EQ(file.Validate(), S_OK);
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) == S_OK)
                subjects.insert(event.GetSubject());
            return S_OK;
        });
        return subjects;
    }

    std::uint32_t AddEventId(const QString &subject)
    {
        return AddEvent(subject, At(2024, 3, 23, 9, 0), Minutes(15));
    }

    QString m_folder;
};

struct Loss
{
    const char *name;
    std::function<void(const QString &folder, const QString &path)> takeAway;
};

const Loss kLosses[] = {
    {"the folder removed", [](const QString &folder, const QString &) { QDir(folder).removeRecursively(); }},
    {"another file put in its place",
     [](const QString &, const QString &path) {
         // As a sync tool does: a new file written beside it and renamed over it.
         const QString other = path + QStringLiteral(".sync");
         ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(other, QStringLiteral("Elsewhere"), QString()), S_OK);
         ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
     }},
};

TEST_F(LostFileTest, TheNextChangeTellsAndSavingElsewhereKeepsEverything)
{
    for (const Loss &loss : kLosses) {
        SCOPED_TRACE(loss.name);
        const QString lost = m_path;
        loss.takeAway(m_folder, m_path);
        const QString saved = m_dir.filePath(QStringLiteral("saved-%1.qvd").arg(loss.name).replace(' ', '-'));
        m_messages.shown.clear();
        m_messages.answer = MessageResult::Yes;
        m_shell.askedWhereToSave.clear();
        m_shell.saveElsewhereAnswer = saved;
        const int titles = m_mainWindow.titleUpdates;

        AddEvent(QStringLiteral("After"), At(2024, 3, 21, 9, 0), Minutes(15));

        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_TRUE(m_messages.shown[0].text.contains(QDir::toNativeSeparators(lost)));
        EXPECT_EQ(m_messages.shown[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(m_shell.askedWhereToSave, QStringList{lost});
        EXPECT_EQ(m_doc.GetDataFile().GetPath(), saved);
        EXPECT_GT(m_mainWindow.titleUpdates, titles);

        // Later changes go into the saved file without another word.
        AddEvent(QStringLiteral("Later"), At(2024, 3, 22, 9, 0), Minutes(15));
        EXPECT_EQ(m_messages.shown.size(), 1);
        const QSet<QString> all{QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("Later")};
        EXPECT_EQ(SubjectsIn(saved), all);
        m_doc.CloseCalendarFile();
        EXPECT_EQ(SubjectsIn(saved), all);

        // The next case starts again from a calendar at its place.
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder));
        CreateAndOpen();
        AddEvent(QStringLiteral("Before"), At(2024, 3, 20, 9, 0), Minutes(15));
    }
}

TEST_F(LostFileTest, SavedElsewhereAsPrivateAsTheLostFile)
{
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0600), 0);
    QDir(m_folder).removeRecursively();
    m_messages.answer = MessageResult::Yes;
    m_shell.saveElsewhereAnswer = m_dir.filePath(QStringLiteral("saved.qvd"));
    AddEvent(QStringLiteral("After"), At(2024, 3, 21, 9, 0), Minutes(15));
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(m_shell.saveElsewhereAnswer).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(LostFileTest, DeclinedOrCancelledAsksAgainAtTheNextChange)
{
    QDir(m_folder).removeRecursively();
    m_messages.answer = MessageResult::No;
    AddEvent(QStringLiteral("After"), At(2024, 3, 21, 9, 0), Minutes(15));
    EXPECT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_shell.askedWhereToSave.isEmpty());

    // The steps of one change ask once: a delete right after asks nothing.
    const std::uint32_t third = AddEventId(QStringLiteral("Third"));
    ASSERT_EQ(m_doc.DeleteEvent(third, false, true), S_OK);
    EXPECT_EQ(m_messages.shown.size(), 1);

    // A change a minute later asks again: Yes, then the chooser cancelled.
    SetClock(m_now + Minutes(1));
    m_messages.answer = MessageResult::Yes;
    AddEvent(QStringLiteral("Later"), At(2024, 3, 22, 9, 0), Minutes(15));
    EXPECT_EQ(m_messages.shown.size(), 2);
    EXPECT_EQ(m_shell.askedWhereToSave.size(), 1);

    // Nothing was lost meanwhile: saved before a deletion, the file holds every change.
    SetClock(m_now + Minutes(1));
    m_shell.saveElsewhereAnswer = m_dir.filePath(QStringLiteral("saved.qvd"));
    const std::uint32_t fourth = AddEventId(QStringLiteral("Fourth"));
    EXPECT_EQ(m_messages.shown.size(), 3);
    ASSERT_EQ(m_doc.GetDataFile().GetPath(), m_shell.saveElsewhereAnswer);
    ASSERT_EQ(m_doc.DeleteEvent(fourth, false, true), S_OK);
    m_doc.CloseCalendarFile();
    EXPECT_EQ(SubjectsIn(m_shell.saveElsewhereAnswer),
              (QSet<QString>{QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("Later")}));
}

// The place chosen holds a calendar another copy of the program writes: replacing it would
// leave that copy writing a file nobody sees. The save is refused and both files stay.
TEST_F(LostFileTest, SavingOverAFileAnotherCopyWritesIsRefused)
{
    const QString other = m_dir.filePath(QStringLiteral("other.qvd"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(other, QStringLiteral("Other"), QString()), S_OK);
    CDataFile otherCopy;
    ASSERT_EQ(otherCopy.Open(other, false), S_OK);
    QDir(m_folder).removeRecursively();
    m_messages.answer = MessageResult::Yes;
    m_shell.saveElsewhereAnswer = other;
    AddEvent(QStringLiteral("After"), At(2024, 3, 21, 9, 0), Minutes(15));
    ASSERT_EQ(m_messages.shown.size(), 2); // the question, then why it could not be saved there
    EXPECT_NE(m_doc.GetDataFile().GetPath(), other);
    EXPECT_TRUE(m_shell.movedTo.isEmpty());
    EXPECT_TRUE(otherCopy.IsAtItsPath());
    otherCopy.Close();
    CDataFile file;
    ASSERT_EQ(file.Open(other, true), S_OK);
    EXPECT_EQ(file.GetTitle(), QStringLiteral("Other"));
}

TEST_F(LostFileTest, AFileStillAtItsPlaceAsksNothing)
{
    AddEvent(QStringLiteral("After"), At(2024, 3, 21, 9, 0), Minutes(15));
    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_TRUE(m_shell.askedWhereToSave.isEmpty());
}

} // namespace
