// The Categories dialog with the Master Category List behind it, reached from the event editor,
// and the Location List, as a person goes through them: each choice made, then each other in
// turn, OK, the file opened again and the dialogs opened again showing what was made; a name that
// is too long refused; Cancel changing nothing.
#include "../event/EventSaveFixture.h"

#include "../DialogSequence.h"
#include "common/ModalDialog.h"
#include "core/lists/CategoryList.h"
#include "core/lists/MasterList.h"
#include "core/system/LocaleCollator.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/lists/CategoriesDlg.h"
#include "editing/lists/MasterListDefaults.h"
#include "editing/lists/NamedListDlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

namespace event_save_test {
namespace {

using namespace dialog_sequence;

// What a person leaves behind: the event's categories and the master list in the file.
struct Made
{
    // The event's category text as loaded back from the reopened file.
    QString categories;
    // The master list's names after the file was reopened, in list order.
    QStringList master;
};

using CategorySetting = Setting<CCategoriesDlg, Made>;

// Matches the row's full text exactly and with case, so a local row must be asked for with its " (
// local )" mark. Returns null when no row matches.
QListWidgetItem *Row(CCategoriesDlg &d, const QString &text)
{
    const auto found = d.GetList()->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// A failed ASSERT here returns only from this helper, and the streamed text names the missing row.
void TickRow(CCategoriesDlg &d, const QString &text, bool on)
{
    QListWidgetItem *row = Row(d, text);
    ASSERT_NE(row, nullptr) << text.toStdString();
    row->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// A missing row counts as not ticked.
bool RowTicked(CCategoriesDlg &d, const QString &text)
{
    QListWidgetItem *row = Row(d, text);
    return row && row->checkState() == Qt::Checked;
}

// Master Category List..., `act` in it, OK.
void InMasterList(CCategoriesDlg &d, const std::function<void(CNamedListDlg &)> &act)
{
    // Clicking "setup" opens the master list modally. WithModal runs the steps inside it and then
    // presses its OK, which is what carries the edits back into the Categories dialog.
    EXPECT_TRUE(WithModal<CNamedListDlg>(
        [&] { Click(d, "setup"); },
        [&](CNamedListDlg &list) {
            act(list);
            list.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }));
}

// Settings that change the master list carry 1 in the Setting's second field; settings that only
// tick or clear rows carry 0.
enum
{
    kMasterListWhole = 1,
};

// The event comes with the categories "Zoo" (not in the master list) and the eight default names
// in the master list.
std::vector<CategorySetting> Settings()
{
    std::vector<CategorySetting> s;
    s.push_back({"Gifts ticked",
                 0,
                 {},
                 [](CCategoriesDlg &d) { TickRow(d, QStringLiteral("Gifts"), true); },
                 [](const Made &m) { EXPECT_TRUE(m.categories.contains(QStringLiteral("Gifts"))); },
                 [](CCategoriesDlg &d) { EXPECT_TRUE(RowTicked(d, QStringLiteral("Gifts"))); }});
    s.push_back({"Phone Calls ticked",
                 0,
                 {},
                 [](CCategoriesDlg &d) { TickRow(d, QStringLiteral("Phone Calls"), true); },
                 [](const Made &m) { EXPECT_TRUE(m.categories.contains(QStringLiteral("Phone Calls"))); },
                 [](CCategoriesDlg &d) { EXPECT_TRUE(RowTicked(d, QStringLiteral("Phone Calls"))); }});
    // Once Zoo is cleared, the reopened event no longer carries it and no master entry holds it,
    // so its row is gone rather than left unticked.
    s.push_back({"the local Zoo cleared",
                 0,
                 {},
                 [](CCategoriesDlg &d) { TickRow(d, QStringLiteral("Zoo ( local )"), false); },
                 [](const Made &m) { EXPECT_FALSE(m.categories.contains(QStringLiteral("Zoo"))); },
                 [](CCategoriesDlg &d) { EXPECT_EQ(Row(d, QStringLiteral("Zoo ( local )")), nullptr); }});
    // Reset takes the master list back to the defaults: what was added or deleted before goes.
    s.push_back({"Garden added and ticked",
                 kMasterListWhole,
                 {},
                 [](CCategoriesDlg &d) {
                     // Garden gets a row only after the master list's OK, and it gets no local
                     // mark because the master list now holds it.
                     InMasterList(d, [](CNamedListDlg &list) {
                         list.GetEdit()->setText(QStringLiteral("Garden"));
                         Click(list, "add");
                     });
                     // The tick must follow the master list's OK; before that there is no Garden
                     // row to tick.
                     TickRow(d, QStringLiteral("Garden"), true);
                 },
                 [](const Made &m) {
                     EXPECT_TRUE(m.master.contains(QStringLiteral("Garden")));
                     EXPECT_TRUE(m.categories.contains(QStringLiteral("Garden")));
                 },
                 [](CCategoriesDlg &d) { EXPECT_TRUE(RowTicked(d, QStringLiteral("Garden"))); }});
    s.push_back({"Holiday deleted",
                 kMasterListWhole,
                 {},
                 [](CCategoriesDlg &d) {
                     InMasterList(d, [](CNamedListDlg &list) {
                         const auto rows =
                             list.GetList()->findItems(QStringLiteral("Holiday"), Qt::MatchExactly);
                         // A failed ASSERT here ends only this lambda; the delete is then not
                         // clicked.
                         ASSERT_EQ(rows.size(), 1);
                         list.GetList()->setCurrentItem(rows.first());
                         Click(list, "delete");
                     });
                 },
                 [](const Made &m) { EXPECT_FALSE(m.master.contains(QStringLiteral("Holiday"))); },
                 [](CCategoriesDlg &d) { EXPECT_EQ(Row(d, QStringLiteral("Holiday")), nullptr); }});
    // Reset brings back the default names, so the deleted Holiday returns and the list counts
    // eight again.
    s.push_back(
        {"master list reset",
         kMasterListWhole,
         {},
         [](CCategoriesDlg &d) { InMasterList(d, [](CNamedListDlg &list) { Click(list, "reset"); }); },
         [](const Made &m) { EXPECT_EQ(m.master.size(), 8); },
         [](CCategoriesDlg &d) { EXPECT_NE(Row(d, QStringLiteral("Holiday")), nullptr); }});
    return s;
}

class ListSequenceTest : public EventSaveFixture
{
  public:
    EventEditorContext Context()
    {
        // Each call replaces m_store. The store given to an earlier editor is destroyed, so each
        // editor must be gone before Context is called for the next one.
        m_store = std::make_unique<CDocumentEventStore>(m_doc);
        return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()};
    }
    static void Ok(QWidget &dialog)
    {
        // Presses the button box's OK as a person would, so whatever the button is connected to
        // runs, rather than calling accept directly.
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    // Categories... in the editor, `act` in the dialog.
    static bool InCategories(CEditEventDlg &editor, const std::function<void(CCategoriesDlg &)> &act)
    {
        return WithModal<CCategoriesDlg>([&] { Click(editor, "categoriesButton"); }, act);
    }
    void ReopenFile()
    {
        // Closing and opening from m_path makes later reads come from what was written to the
        // file.
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    }
    QStringList MasterNames()
    {
        QStringList names;
        CMasterList &list = m_doc.GetMasterList();
        for (int i = 0; i < list.GetCount(); ++i)
            names << list.GetAt(i)->GetName();
        return names;
    }
    std::unique_ptr<CItemRef> Holder(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        // Checked with EXPECT, so a failed load still hands back the fresh holder.
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
        return holder;
    }

    std::unique_ptr<CDocumentEventStore> m_store;
};

TEST_F(ListSequenceTest, CategoriesAndTheMasterListKeepEachChoiceWhileEveryOtherIsMade)
{
    // second may be null; then only first is applied and checked.
    ForEachPair<CategorySetting>(Settings(), [&](const CategorySetting &first,
                                                 const CategorySetting *second) {
        // A fresh master list (the defaults) for each pair.
        ASSERT_EQ(CMasterListDefaults::Reset(m_doc.GetMasterList(), m_doc.GetDataFile()), S_OK);
        std::uint32_t id = 0;
        {
            auto holder = std::make_unique<CItemRef>(1);
            holder->GetEvent()->SetStart(At(2024, 5, 6, 9, 0));
            holder->GetEvent()->SetDuration(Hours(1));
            holder->GetEvent()->SetSubject(QStringLiteral("Picnic"));
            holder->GetEvent()->SetCategories(QStringLiteral("Zoo"));
            CEditEventDlg editor(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
            editor.show();
            // Set inside the modal step, while the Categories dialog still exists, and checked
            // after WithModal returns; it is true only if OK closed the dialog.
            bool closed = false;
            EXPECT_TRUE(InCategories(editor, [&](CCategoriesDlg &d) {
                first.set(d);
                if (second)
                    second->set(d);
                Ok(d);
                closed = !d.isVisible();
            }));
            // A refused OK leaves the dialog open; the last message's text then shows why.
            ASSERT_TRUE(closed) << m_messages.LastText().toStdString();
            Ok(editor);
            ASSERT_EQ(editor.GetResult(), 1) << m_messages.LastText().toStdString();
            // The record id is read before the editor is destroyed at the end of this block.
            id = editor.GetModel().GetHolder().GetRecordId();
        }
        // Made is built from the reopened file, so the checks below see what was saved and not
        // what is held in memory.
        ReopenFile();
        CEventItem e(id);
        ASSERT_EQ(m_doc.LoadEvent(e), S_OK);
        const Made made{e.GetCategories(), MasterNames()};
        first.stored(made);
        if (second)
            second->stored(made);
        CEditEventDlg again(Holder(id), Context(), false, false, nullptr, EventEditorSettings());
        again.show();
        EXPECT_TRUE(InCategories(again, [&](CCategoriesDlg &d) {
            first.shown(d);
            if (second)
                second->shown(d);
        }));
        // The modified flag is cleared so reject closes with no change pending from this look into
        // Categories.
        again.GetModel().ClearModified();
        again.reject();
    });
}

TEST_F(ListSequenceTest, CancelInEitherListChangesNothing)
{
    ASSERT_EQ(CMasterListDefaults::Reset(m_doc.GetMasterList(), m_doc.GetDataFile()), S_OK);
    auto holder = std::make_unique<CItemRef>(1);
    holder->GetEvent()->SetStart(At(2024, 5, 6, 9, 0));
    holder->GetEvent()->SetDuration(Hours(1));
    holder->GetEvent()->SetCategories(QStringLiteral("Zoo"));
    CEditEventDlg editor(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    editor.show();
    EXPECT_TRUE(InCategories(editor, [&](CCategoriesDlg &d) {
        TickRow(d, QStringLiteral("Gifts"), true);
        // The master list cancelled: nothing of it reaches the file or the dialog.
        EXPECT_TRUE(WithModal<CNamedListDlg>([&] { Click(d, "setup"); },
                                             [](CNamedListDlg &list) {
                                                 list.GetEdit()->setText(QStringLiteral("Garden"));
                                                 Click(list, "add");
                                                 Click(list, "reset");
                                                 list.reject();
                                             }));
        EXPECT_EQ(Row(d, QStringLiteral("Garden")), nullptr);
        EXPECT_TRUE(RowTicked(d, QStringLiteral("Gifts"))) << "the ticks made before stay";
        d.reject();
    }));
    // The Categories dialog was rejected, so the editor's field keeps the event's own "Zoo".
    EXPECT_EQ(Child<QLineEdit>(editor, "categories")->text(), QStringLiteral("Zoo"));
    EXPECT_FALSE(editor.GetModel().IsModifiedFlag());
    editor.reject();
    ReopenFile();
    // Still the eight defaults after reopening; neither the add nor the reset was written.
    EXPECT_EQ(MasterNames().size(), 8);
    EXPECT_FALSE(MasterNames().contains(QStringLiteral("Garden")));
}

// A master list whose every name the person deleted stays empty: in the Categories dialog opened
// again, and in the file opened again; only the item's own names are offered.
TEST_F(ListSequenceTest, AnEmptiedMasterListStaysEmpty)
{
    auto holder = std::make_unique<CItemRef>(1);
    holder->GetEvent()->SetStart(At(2024, 5, 6, 9, 0));
    holder->GetEvent()->SetDuration(Hours(1));
    holder->GetEvent()->SetCategories(QStringLiteral("Zoo"));
    CEditEventDlg editor(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    editor.show();
    EXPECT_TRUE(InCategories(editor, [&](CCategoriesDlg &d) {
        // Eight defaults plus the local Zoo.
        EXPECT_EQ(d.GetList()->count(), 9) << "a new file's defaults and the item's own name";
        InMasterList(d, [](CNamedListDlg &list) {
            // Deletes row 0 until no rows are left, however many the list started with.
            while (list.GetList()->count() > 0) {
                list.GetList()->setCurrentRow(0);
                Click(list, "delete");
            }
        });
        // Only the local Zoo row is left; the master list it was shown beside is now empty.
        EXPECT_EQ(d.GetList()->count(), 1);
        Ok(d);
    }));
    EXPECT_TRUE(InCategories(editor, [&](CCategoriesDlg &d) {
        ASSERT_EQ(d.GetList()->count(), 1) << "the defaults came back";
        EXPECT_EQ(d.GetList()->item(0)->text(), QStringLiteral("Zoo ( local )"));
        Ok(d);
    }));
    editor.GetModel().ClearModified();
    editor.reject();
    ReopenFile();
    EXPECT_TRUE(MasterNames().isEmpty());
    // In ListDialogsTest an empty master list over the fake store was given eight defaults. Over
    // this file the emptied list gets none back, and the two checks around the dialog show that
    // nothing is written back either.
    CCategoriesDlg again(&m_doc.GetMasterList(), &m_doc.GetDataFile(), QString());
    EXPECT_EQ(again.GetList()->count(), 0);
    EXPECT_TRUE(MasterNames().isEmpty());
}

// The Location List over the data file: added, deleted and removed names reach the file on OK;
// a name too long for the list cannot be typed; Cancel leaves the file's list.
TEST_F(ListSequenceTest, TheLocationListKeepsWhatIsDoneInIt)
{
    // One step of the sequence: its trace name, what is done in the dialog, and the names expected
    // in the list, in that order.
    struct Step
    {
        const char *name;
        std::function<void(CNamedListDlg &)> act;
        QStringList stored;
    };
    // Each added name is typed over whatever the field holds and then added with the button.
    const auto add = [](const char *text) {
        return [text](CNamedListDlg &d) {
            d.GetEdit()->setFocus();
            TypeOver(d.GetEdit(), QString::fromUtf8(text));
            Click(d, "add");
        };
    };
    const auto remove = [](const char *text) {
        return [text](CNamedListDlg &d) {
            const auto rows = d.GetList()->findItems(QString::fromUtf8(text), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            d.GetList()->setCurrentItem(rows.first());
            Click(d, "delete");
        };
    };
    // The steps build on one another; each starts from the list the previous step saved.
    const Step steps[] = {
        {"Library added", add("Library"), {QStringLiteral("Library")}},
        {"Gym added, Library again",
         [&](CNamedListDlg &d) { add("Gym")(d), add("library")(d); },
         {QStringLiteral("Gym"), QStringLiteral("Library")}},
        {"Gym deleted", remove("Gym"), {QStringLiteral("Library")}},
        {"Room 2 added, all removed, Office added",
         [&](CNamedListDlg &d) {
             add("Room 2")(d);
             // On the Location List, Reset removes every name; only Office, added afterwards, is
             // saved.
             Click(d, "reset");
             add("Office")(d);
         },
         {QStringLiteral("Office")}},
        // The locale's order, which the list keeps once read back: an accented name among the
        // others, not after "Z", and punctuation first.
        {"Zoo, \u00e9clair, apple and _Hall added",
         [&](CNamedListDlg &d) {
             for (const char *name : {"Zoo", "\u00e9clair", "apple", "_Hall"})
                 add(name)(d);
         },
         {QStringLiteral("_Hall"), QStringLiteral("apple"), QString::fromUtf8("\u00e9clair"), QStringLiteral("Office"),
          QStringLiteral("Zoo")}},
    };
    const QLocale locale;
    // An English (United States) default fixes the collation order expected in the last step. The
    // previous locale is saved first so it can be restored below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Run after the locale change so the collator follows the new default.
    ResetLocaleCollator();
    const auto namesOf = [](const CCategoryListBase &list) {
        QStringList names;
        for (int i = 0; i < list.GetCount(); ++i)
            names << list.GetAt(i)->GetName();
        return names;
    };
    const auto rowsOf = [](CNamedListDlg &d) {
        QStringList rows;
        for (int i = 0; i < d.GetList()->count(); ++i)
            rows << d.GetList()->item(i)->text();
        return rows;
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        {
            // Scoped so the dialog is destroyed before the file is reopened.
            CNamedListDlg dialog(CNamedListEditor::Kind::Locations, m_doc.GetLocationList(),
                                 m_doc.GetDataFile());
            dialog.show();
            step.act(dialog);
            // What the list shows is what it saves, in that order.
            EXPECT_EQ(rowsOf(dialog), step.stored);
            Ok(dialog);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(namesOf(m_doc.GetLocationList()), step.stored);
        }
        ReopenFile();
        EXPECT_EQ(namesOf(m_doc.GetLocationList()), step.stored);
        // Not shown; the rows come from the reloaded list alone.
        CNamedListDlg again(CNamedListEditor::Kind::Locations, m_doc.GetLocationList(), m_doc.GetDataFile());
        EXPECT_EQ(rowsOf(again), step.stored);
    }
    QLocale::setDefault(locale);
    // The old locale is restored and the collator reset again, so later tests do not sort by this
    // test's locale.
    ResetLocaleCollator();
    CNamedListDlg dialog(CNamedListEditor::Kind::Locations, m_doc.GetLocationList(), m_doc.GetDataFile());
    dialog.show();
    // 300 characters are typed; the field takes only the first 250.
    TypeOver(dialog.GetEdit(), QString(300, QLatin1Char('x')));
    EXPECT_EQ(dialog.GetEdit()->text().size(), 250) << "a location has at most 250 characters";
    // Reset empties the rows, but Cancel means the file keeps the five names of the last step.
    Click(dialog, "reset");
    dialog.reject();
    ReopenFile();
    EXPECT_EQ(m_doc.GetLocationList().GetCount(), steps[std::size(steps) - 1].stored.size());
}

// A category name longer than 63 characters is refused with its message, the focus on the field.
TEST_F(ListSequenceTest, ACategoryNameTooLongIsRefused)
{
    CNamedListDlg dialog(CNamedListEditor::Kind::Categories, m_doc.GetMasterList(), m_doc.GetDataFile());
    dialog.show();
    // The dialog is made the active window so that hasFocus can be true for its field.
    QApplication::setActiveWindow(&dialog);
    // A short name and, after the comma, one of 64 characters, one more than allowed. The count of
    // 0 below shows the short part is refused along with it.
    TypeOver(dialog.GetEdit(), QStringLiteral("Short, ") + QString(64, QLatin1Char('n')));
    Click(dialog, "add");
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::CategoryNameTooLong));
    EXPECT_TRUE(dialog.GetEdit()->hasFocus());
    EXPECT_EQ(dialog.GetList()->count(), 0) << "nothing of the text is added";
}

} // namespace
} // namespace event_save_test
