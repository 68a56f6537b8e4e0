// What a person meets in every field and label of the task and list dialogs: a text pasted into a
// field of limited length is taken whole or refused, never cut at the limit; every mnemonic
// letter leads to one control.
#include "core/document/DocumentTestSupport.h"

#include "common/DialogChecks.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceBits.h"
#include "core/lists/CategoryList.h"
#include "core/lists/ItemType.h"
#include "core/lists/MasterList.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/GoToDateDlg.h"
#include "editing/base/InsertDateTimeDlg.h"
#include "editing/lists/CategoriesDlg.h"
#include "editing/lists/NamedListDlg.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"
#include "editing/task/TaskRecurrenceDlg.h"
#include "editing/types/ChangeIconDlg.h"
#include "editing/types/EditItemTypeDlg.h"

#include <QRadioButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>

namespace {

using namespace document_test;

class DialogFieldsTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
        m_store = std::make_unique<CDocumentTaskStore>(m_doc);
    }
    TaskEditorContext Context() { return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()}; }
    // Pastes over the field's whole text, as Ctrl+A, Ctrl+V would.
    static void Paste(QLineEdit *edit, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        edit->setFocus();
        edit->selectAll();
        edit->paste();
    }
    std::unique_ptr<CDocumentTaskStore> m_store;
};

// A text that does not fit is refused whole with a beep, rather than cut into a part of a name
// or a smaller number; a list of categories is held whole by the field that splits it.
TEST_F(DialogFieldsTest, APasteThatDoesNotFitIsRefusedNotCut)
{
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("Category %1").arg(i, 2, 10, QLatin1Char('0'));
    const QString tooManyCategories = many.join(QStringLiteral(", ")); // 718 characters
    const QString longName(70, u'x');

    CEditTaskDlg task(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
    task.show();
    CTaskItem plain;
    plain.SetDueDate(At(2024, 3, 13));
    CTaskRecurrenceDlg recurrence(plain, false);
    recurrence.show();
    CEditItemTypeDlg type(QStringList{QStringLiteral("Birthday")}, CItemType(QStringLiteral("Birthday")), 0,
                          ImagePixels(), ImagePixels());
    type.show();

    const struct
    {
        const char *name;
        QLineEdit *field;
        QString before;
        QString pasted;
        QString after;
    } cases[] = {
        {"task categories, too long", task.findChild<QLineEdit *>(QStringLiteral("categories")),
         QStringLiteral("Home"), tooManyCategories, QStringLiteral("Home")},
        {"task categories, fitting", task.findChild<QLineEdit *>(QStringLiteral("categories")),
         QStringLiteral("Home"), QStringLiteral("Garden, Travel"), QStringLiteral("Garden, Travel")},
        // A count the field cannot take stays whole, for OK to refuse, not cut to another count.
        {"weeks of a recurrence", recurrence.findChild<QLineEdit *>(QStringLiteral("weeklyEvery")),
         QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("100")},
        {"days of a recurrence", recurrence.findChild<QLineEdit *>(QStringLiteral("dailyEvery")),
         QStringLiteral("1"), QStringLiteral("365"), QStringLiteral("365")},
        {"item type name", type.findChild<QLineEdit *>(QStringLiteral("name")), QStringLiteral("Birthday"),
         longName, QStringLiteral("Birthday")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.field);
        c.field->setText(c.before);
        const int beeps = m_messages.beeps;
        Paste(c.field, c.pasted);
        EXPECT_EQ(c.field->text(), c.after);
        if (c.after == c.before && c.field->validator() && c.pasted.size() > 10) {
            EXPECT_EQ(m_messages.beeps, beeps + 1);
        }
    }

    // The master category list's field takes a list of names, held whole and added name by name;
    // a name longer than a category may be is refused with a message and nothing is added.
    CNamedListDlg list(CNamedListEditor::Kind::Categories, m_doc.GetMasterList(), m_doc.GetDataFile());
    list.show();
    Paste(list.GetEdit(), QStringLiteral("Business, Gifts, Holiday, Ideas, Miscellaneous, Personal, Phone "
                                         "Calls, Waiting, Travel"));
    list.OnAdd();
    QStringList rows;
    for (int i = 0; i < list.GetList()->count(); ++i)
        rows << list.GetList()->item(i)->text();
    EXPECT_EQ(rows, (QStringList{"Business", "Gifts", "Holiday", "Ideas", "Miscellaneous", "Personal",
                                 "Phone Calls", "Travel", "Waiting"}));
    Paste(list.GetEdit(), QStringLiteral("Garden, ") + longName);
    list.OnAdd();
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::CategoryNameTooLong));
    EXPECT_EQ(list.GetList()->count(), 9);
    EXPECT_EQ(list.GetEdit()->text(), QStringLiteral("Garden, ") + longName) << "kept to be mended";
}

// On a full disk OK of either list says which list was not saved and keeps the dialog open;
// Cancel closes it, and the list in memory is the one the file holds.
TEST_F(DialogFieldsTest, AListThatCannotBeSavedIsSaidAndLeftAsTheFileHasIt)
{
    const struct
    {
        CNamedListEditor::Kind kind;
        CCategoryListBase *list;
        int notSaved;
    } cases[] = {
        {CNamedListEditor::Kind::Categories, &m_doc.GetMasterList(), EditText::CategoryListNotSaved},
        {CNamedListEditor::Kind::Locations, &m_doc.GetLocationList(), EditText::LocationListNotSaved},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notSaved);
        c.list->Add(CCategory(QStringLiteral("Kept")));
        ASSERT_EQ(c.list->Save(m_doc.GetDataFile()), S_OK);
        CNamedListDlg dialog(c.kind, *c.list, m_doc.GetDataFile());
        dialog.show();
        dialog.GetEdit()->setText(QStringLiteral("Added"));
        dialog.OnAdd();
        {
            DiskFull full(m_doc.GetDataFile());
            dialog.accept();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(m_messages.LastText().startsWith(EditingText(c.notSaved) + QStringLiteral("\n\n")))
                << m_messages.LastText().toStdString();
            dialog.reject();
            EXPECT_FALSE(dialog.isVisible());
        }
        ASSERT_EQ(c.list->GetCount(), 1);
        EXPECT_EQ(c.list->GetAt(0)->GetName(), QStringLiteral("Kept"));
        CCategoryList stored;
        CMasterList storedMaster;
        CCategoryListBase &fromFile = c.kind == CNamedListEditor::Kind::Categories
                                          ? static_cast<CCategoryListBase &>(storedMaster)
                                          : static_cast<CCategoryListBase &>(stored);
        QByteArray blob;
        ASSERT_EQ(m_doc.GetDataFile().ReadFixedObject(c.list->GetObjectId(), blob), S_OK);
        ASSERT_EQ(fromFile.ReadBlob(blob, true), S_OK);
        ASSERT_EQ(fromFile.GetCount(), 1);
        EXPECT_EQ(fromFile.GetAt(0)->GetName(), QStringLiteral("Kept"));
        // A failed write leaves the open file refusing writes until it is opened again.
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    }
}

// Each dialog as it opens (and each page of the recurrence dialog): no letter underlined twice.
TEST_F(DialogFieldsTest, EveryMnemonicLeadsToOneControl)
{
    CTaskItem series;
    series.SetSubject(QStringLiteral("Water plants"));
    series.SetDueDate(At(2024, 3, 11));
    series.SetRecurrence(Recur::ByDate | Recur::Weekly | Recur::Monday, 1, 0, At(2024, 3, 11), CDateTime(0.0));
    ASSERT_EQ(m_doc.StoreTask(series, false), S_OK);
    auto occurrence = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*occurrence, CCalendarItem::KindTask, series.GetRecordId()), S_OK);
    occurrence->GetTask()->SetRecordId(0);

    CEditTaskDlg fresh(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
    CEditTaskDlg one(std::move(occurrence), Context(), false, nullptr, EventEditorSettings());
    CTaskRecurrenceDlg recurrence(series, false);
    CEditItemTypeDlg type(QStringList{QStringLiteral("Birthday")}, CItemType(QStringLiteral("Birthday")), 0,
                          ImagePixels(), ImagePixels());
    CCategoriesDlg categories(&m_doc.GetMasterList(), &m_doc.GetDataFile(), QStringLiteral("Garden"));
    CNamedListDlg master(CNamedListEditor::Kind::Categories, m_doc.GetMasterList(), m_doc.GetDataFile());
    CCategoryList places;
    CNamedListDlg locations(CNamedListEditor::Kind::Locations, places, m_doc.GetDataFile());
    CChangeIconDlg icons;
    CGoToDateDlg goTo(At(2024, 3, 12));
    CInsertDateTimeDlg insert;
    const std::pair<const char *, QWidget *> dialogs[] = {
        {"new task", &fresh},
        {"one occurrence of a task", &one},
        {"item type", &type},
        {"categories", &categories},
        {"master category list", &master},
        {"location list", &locations},
        {"change icon", &icons},
        {"go to date", &goTo},
        {"insert date and time", &insert},
    };
    for (const auto &[name, dialog] : dialogs) {
        SCOPED_TRACE(name);
        dialog->show();
        EXPECT_EQ(SharedMnemonics(*dialog), QStringList());
    }
    recurrence.show();
    for (const char *period : {"daily", "weekly", "monthly", "yearly"}) {
        SCOPED_TRACE(period);
        auto *radio = recurrence.findChild<QRadioButton *>(QString::fromLatin1(period));
        ASSERT_NE(radio, nullptr);
        radio->click();
        EXPECT_EQ(SharedMnemonics(recurrence), QStringList());
    }
}

} // namespace
