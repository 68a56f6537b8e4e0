// A long note in the event and task editors: pasted until the field is full, with line breaks and
// characters that take more than one byte (and more than one UTF-16 unit) on the way to the file,
// saved, the file opened again, and the item opened again in its editor: the field shows every
// character it showed before, nothing cut, nothing split.
#include "core/document/DocumentTestSupport.h"

#include "editing/base/NotesEdit.h"
#include "editing/event/DocumentEventStore.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

using namespace document_test;

class LongNotesTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
        m_events = std::make_unique<CDocumentEventStore>(m_doc);
        m_tasks = std::make_unique<CDocumentTaskStore>(m_doc);
    }
    // The editor of a new item of `kind`, or of the stored one.
    std::unique_ptr<QDialog> Editor(int kind, std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>(kind);
        if (id != 0)
            EXPECT_EQ(m_doc.LoadItemRef(*holder, kind, id), S_OK);
        std::unique_ptr<QDialog> editor;
        if (kind == CCalendarItem::KindEvent)
            editor = std::make_unique<CEditEventDlg>(
                std::move(holder),
                EventEditorContext{m_events.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()}, false,
                false, nullptr, EventEditorSettings());
        else
            editor = std::make_unique<CEditTaskDlg>(
                std::move(holder),
                TaskEditorContext{m_tasks.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()}, false,
                nullptr, EventEditorSettings());
        editor->show();
        return editor;
    }
    std::uint32_t SavedId(QDialog &editor, int kind)
    {
        if (kind == CCalendarItem::KindEvent)
            return static_cast<CEditEventDlg &>(editor).GetModel().GetHolder().GetRecordId();
        return static_cast<CEditTaskDlg &>(editor).GetModel().GetHolder().GetRecordId();
    }
    QString StoredNotes(int kind, std::uint32_t id)
    {
        CItemRef holder;
        EXPECT_EQ(m_doc.LoadItemRef(holder, kind, id), S_OK);
        return holder.GetItem() ? holder.GetItem()->GetNotes() : QString();
    }

    std::unique_ptr<CDocumentEventStore> m_events;
    std::unique_ptr<CDocumentTaskStore> m_tasks;
};

// About 320 KB of lines, each with accents, a euro sign, Japanese and an emoji (two UTF-16 units).
QString LongText()
{
    QString text;
    for (int line = 0; text.size() < 320 * 1024; ++line)
        text += QStringLiteral("Line %1: café, naïve, 5 €, 日本語のメモ, \U0001F600 and so on\n")
                    .arg(line, 5, 10, QLatin1Char('0'));
    return text;
}

TEST_F(LongNotesTest, APastedNoteIsSavedAsTheFieldShowsIt)
{
    const QString pasted = LongText();
    for (const int kind : {int(CCalendarItem::KindEvent), int(CCalendarItem::KindTask)}) {
        SCOPED_TRACE(kind == CCalendarItem::KindEvent ? "event" : "task");
        QString shown;
        std::uint32_t id = 0;
        {
            auto editor = Editor(kind, 0);
            auto *notes = editor->findChild<CNotesEdit *>(QStringLiteral("notes"));
            ASSERT_NE(notes, nullptr);
            QApplication::clipboard()->setText(pasted);
            notes->setFocus();
            const int beeps = m_messages.beeps;
            notes->paste();
            shown = notes->toPlainText();
            EXPECT_GT(m_messages.beeps, beeps) << "a paste cut at the limit is said";
            EXPECT_LE(shown.size(), 32761);
            EXPECT_GT(shown.size(), 32000);
            EXPECT_TRUE(pasted.startsWith(shown));
            EXPECT_FALSE(shown.back().isHighSurrogate()) << "a character cut in two";
            editor->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            ASSERT_EQ(editor->result(), QDialog::Accepted);
            id = SavedId(*editor, kind);
            ASSERT_NE(id, 0u);
        }
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);

        QString stored = StoredNotes(kind, id);
        stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_TRUE(stored.startsWith(shown)) << "stored " << stored.size() << " of " << shown.size();
        EXPECT_LE(stored.size(), shown.size() + 1) << "only the closing line break is added";

        auto again = Editor(kind, id);
        EXPECT_EQ(again->findChild<CNotesEdit *>(QStringLiteral("notes"))->toPlainText().size(),
                  shown.size());
        EXPECT_TRUE(again->findChild<CNotesEdit *>(QStringLiteral("notes"))->toPlainText() == shown);
    }
}

} // namespace
