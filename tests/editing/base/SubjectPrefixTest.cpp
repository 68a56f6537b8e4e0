// The type prefix of a subject in the event and task editors ("Mee: budget"), as the subject field
// is left: a prefix that names an item type takes it; one that names none stays in the subject
// and is told by a beep, as the views tell it.
#include "core/document/DocumentTestSupport.h"

#include "../DialogTyping.h"
#include "core/lists/ItemTypeList.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/DocumentEventStore.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"

#include <QFocusEvent>

namespace {

using namespace document_test;

class SubjectPrefixTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
        // The editors read the item types of the program's open calendar.
        m_doc.RegisterAsApplicationDocument();
        m_events = std::make_unique<CDocumentEventStore>(m_doc);
        m_tasks = std::make_unique<CDocumentTaskStore>(m_doc);
    }
    std::unique_ptr<CDialogEx> NewEditor(int kind)
    {
        EventEditorSettings settings;
        settings.useTypePrefix = true;
        std::unique_ptr<CDialogEx> editor;
        if (kind == CCalendarItem::KindEvent)
            editor = std::make_unique<CEditEventDlg>(
                std::make_unique<CItemRef>(kind),
                EventEditorContext{m_events.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()}, false,
                false, nullptr, settings);
        else
            editor = std::make_unique<CEditTaskDlg>(
                std::make_unique<CItemRef>(kind),
                TaskEditorContext{m_tasks.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()}, false,
                nullptr, settings);
        editor->show();
        return editor;
    }

    std::unique_ptr<CDocumentEventStore> m_events;
    std::unique_ptr<CDocumentTaskStore> m_tasks;
};

TEST_F(SubjectPrefixTest, APrefixThatNamesNoTypeBeeps)
{
    const QString known = m_doc.GetItemTypes().GetType(0)->GetName();
    ASSERT_GE(known.size(), 3);
    struct Case
    {
        QString typed;
        QString subject; // as the field shows it after leaving it
        int beeps;
    };
    const Case cases[] = {
        {QStringLiteral("Xyz: Call Bob"), QStringLiteral("Xyz: Call Bob"), 1},
        {known.left(3) + QStringLiteral(": Call Bob"), QStringLiteral("Call Bob"), 0},
        {QStringLiteral("Call Bob: about the roof"), QStringLiteral("Call Bob: about the roof"), 0},
    };
    for (const int kind : {int(CCalendarItem::KindEvent), int(CCalendarItem::KindTask)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE((kind == CCalendarItem::KindEvent ? "event: " : "task: ") + c.typed.toStdString());
            auto editor = NewEditor(kind);
            auto *subject = editor->findChild<CNotesEdit *>(QStringLiteral("subject"));
            ASSERT_NE(subject, nullptr);
            const int before = m_messages.beeps;
            TypeText(subject, c.typed);
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(subject, &leave);
            EXPECT_EQ(m_messages.beeps - before, c.beeps);
            EXPECT_EQ(subject->toPlainText().toStdString(), c.subject.toStdString());
        }
    }
}

} // namespace
