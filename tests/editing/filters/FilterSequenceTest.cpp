// Define Filters and Edit Filter over the calendar's own item types and data file, as a person
// goes through them: a saved filter edited with each control set, then each other control in
// turn, OK, Close, the file opened again and the filter opened again showing what was set; each
// choice that leaves nothing chosen refused with its message and the focus on it; Cancel changing
// nothing.
#include "core/document/DocumentTestSupport.h"

#include "../DialogSequence.h"
#include "common/ModalDialog.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "editing/filters/FilterEditDlg.h"
#include "editing/filters/FilterListDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace document_test;
using namespace dialog_sequence;
using Dlg = CFilterEditDlg;
using FilterSetting = Setting<Dlg, CItemFilter>;

// Row 1 of the categories list is Personal; the setting "items without categories too" ticks the
// row after the named ones through LastRow.
const QStringList kCategories{QStringLiteral("Business"), QStringLiteral("Personal"),
                              QStringLiteral("Ideas")};

// The radio of a group ("Include item types" or "Include categories") with that text.
void ChooseRadio(Dlg &d, const QString &group, const QString &text)
{
    // Radios are matched by their group box title and their exact text with its '&'; if none
    // matches, the test fails rather than going on with nothing chosen.
    for (QGroupBox *box : d.findChildren<QGroupBox *>()) {
        if (box->title() != group)
            continue;
        for (QRadioButton *radio : box->findChildren<QRadioButton *>())
            if (radio->text() == text) {
                radio->click();
                return;
            }
    }
    ADD_FAILURE() << "no radio " << text.toStdString();
}

// A radio that is not found counts as unchecked, so an expectation that it is checked fails.
bool RadioChecked(Dlg &d, const QString &group, const QString &text)
{
    for (QGroupBox *box : d.findChildren<QGroupBox *>())
        if (box->title() == group)
            for (QRadioButton *radio : box->findChildren<QRadioButton *>())
                if (radio->text() == text)
                    return radio->isChecked();
    return false;
}

// ASSERT_NE inside a void helper returns only from this helper, and the test goes on.
void TickRow(Dlg &d, const char *list, int row)
{
    QListWidgetItem *item = Child<QListWidget>(d, list)->item(row);
    ASSERT_NE(item, nullptr);
    item->setCheckState(Qt::Checked);
}

// A missing row counts as unticked.
bool RowTicked(Dlg &d, const char *list, int row)
{
    QListWidgetItem *item = Child<QListWidget>(d, list)->item(row);
    return item && item->checkState() == Qt::Checked;
}

// The last row sets FF_UNDEFINED_TYPE in the type list and FF_NO_CATEGORIES in the category list,
// as the settings below check.
int LastRow(Dlg &d, const char *list)
{
    return Child<QListWidget>(d, list)->count() - 1;
}

const QString kTypes = QStringLiteral("Include item types");
const QString kCats = QStringLiteral("Include categories");

// Group tags for the settings; settings with the same nonzero tag work on the controls of the same
// group, and 0 belongs to neither group.
enum
{
    kTypeGroup = 1,
    kCategoryGroup = 2,
};

// The filter "Work" takes the categories Business only, with every item type.
std::vector<FilterSetting> Settings(const QString &secondType)
{
    // Each setting holds its name, its group, a value left empty here, an action in the editor, a
    // check of the stored filter and a check of the editor opened again.
    std::vector<FilterSetting> s;
    s.push_back({"name",
                 0,
                 {},
                 [](Dlg &d) { Type(d, "name", QStringLiteral("Errands")); },
                 [](const CItemFilter &f) { EXPECT_EQ(f.GetName(), QStringLiteral("Errands")); },
                 [](Dlg &d) { EXPECT_EQ(Text(d, "name"), QStringLiteral("Errands")); }});
    // "Work" takes every item type, so choosing "Selected only" and ticking row 1 stores just that
    // type's name, which is read from the calendar's own list by the caller.
    s.push_back({"the second type only",
                 kTypeGroup,
                 {},
                 [](Dlg &d) {
                     ChooseRadio(d, kTypes, QStringLiteral("&Selected only"));
                     TickRow(d, "types", 1);
                 },
                 [secondType](const CItemFilter &f) {
                     EXPECT_EQ(f.GetItemTypeNames(), QStringList{secondType});
                     EXPECT_FALSE(f.HasFlag(CItemFilter::FF_TYPES_ALL_BUT));
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(RadioChecked(d, kTypes, QStringLiteral("&Selected only")));
                     EXPECT_TRUE(RowTicked(d, "types", 1));
                 }});
    // "All but selected" with the last row ticked stores both FF_TYPES_ALL_BUT and
    // FF_UNDEFINED_TYPE.
    s.push_back({"all types but undefined",
                 kTypeGroup,
                 {},
                 [](Dlg &d) {
                     ChooseRadio(d, kTypes, QStringLiteral("All &but selected"));
                     TickRow(d, "types", LastRow(d, "types"));
                 },
                 [](const CItemFilter &f) {
                     EXPECT_TRUE(f.HasFlag(CItemFilter::FF_TYPES_ALL_BUT));
                     EXPECT_TRUE(f.HasFlag(CItemFilter::FF_UNDEFINED_TYPE));
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(RadioChecked(d, kTypes, QStringLiteral("All &but selected")));
                     EXPECT_TRUE(RowTicked(d, "types", LastRow(d, "types")));
                 }});
    // Business, the category "Work" starts with, is not ticked here, so the stored list holds only
    // Personal, now meaning every category except it.
    s.push_back({"all categories but Personal",
                 kCategoryGroup,
                 {},
                 [](Dlg &d) {
                     ChooseRadio(d, kCats, QStringLiteral("All b&ut selected"));
                     TickRow(d, "categories", 1);
                 },
                 [](const CItemFilter &f) {
                     EXPECT_TRUE(f.HasFlag(CItemFilter::FF_CATEGORIES_ALL_BUT));
                     EXPECT_EQ(f.GetCategoryNames(), QStringList{QStringLiteral("Personal")});
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(RadioChecked(d, kCats, QStringLiteral("All b&ut selected")));
                     EXPECT_TRUE(RowTicked(d, "categories", 1));
                 }});
    // The radio is left alone, so Business stays ticked and only the last row adds
    // FF_NO_CATEGORIES.
    s.push_back({"items without categories too",
                 kCategoryGroup,
                 {},
                 [](Dlg &d) { TickRow(d, "categories", LastRow(d, "categories")); },
                 [](const CItemFilter &f) {
                     EXPECT_TRUE(f.HasFlag(CItemFilter::FF_NO_CATEGORIES));
                     EXPECT_EQ(f.GetCategoryNames(), QStringList{QStringLiteral("Business")});
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(RowTicked(d, "categories", 0));
                     EXPECT_TRUE(RowTicked(d, "categories", LastRow(d, "categories")));
                 }});
    // The OR radio is looked up among every radio of the dialog, not within a named group.
    s.push_back({"OR",
                 0,
                 {},
                 [](Dlg &d) {
                     for (QRadioButton *radio : d.findChildren<QRadioButton *>())
                         if (radio->text() == QStringLiteral("&OR"))
                             radio->click();
                 },
                 [](const CItemFilter &f) { EXPECT_TRUE(f.HasFlag(CItemFilter::FF_OR)); },
                 [](Dlg &d) {
                     for (QRadioButton *radio : d.findChildren<QRadioButton *>())
                         if (radio->text() == QStringLiteral("&OR"))
                             EXPECT_TRUE(radio->isChecked());
                 }});
    return s;
}

// Each test starts with a newly created and opened calendar that holds the filter "Work".
class FilterSequenceTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
        StoreWork();
    }
    // SetFilters replaces every filter with "Work" alone and saves, so calling this again before
    // each pair undoes an earlier pair's edits, the rename included.
    void StoreWork()
    {
        CItemFilter work;
        work.SetName(QStringLiteral("Work"));
        work.SetCategoryNames({QStringLiteral("Business")});
        ItemFilterArray filters;
        filters.push_back(std::make_unique<CItemFilter>(work));
        m_doc.GetItemTypes().SetFilters(filters);
        ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
    }
    // Define Filters, the filter named `name`, Edit...: `act` in Edit Filter; then Close.
    bool InEditor(const QString &name, const std::function<void(Dlg &)> &act)
    {
        CFilterListDlg list(m_doc.GetDataFile(), m_doc.GetItemTypes(), kCategories);
        list.show();
        const auto rows = list.GetList()->findItems(name, Qt::MatchExactly);
        if (rows.size() != 1)
            return false;
        list.GetList()->setCurrentItem(rows.first());
        const bool seen = WithModal<Dlg>([&] { Click(list, "edit"); }, act);
        list.reject();
        return seen;
    }
    CItemFilter Stored(const QString &name)
    {
        // The calendar is closed and opened again, so the filter checked is the one read back from
        // the file and not the one in memory.
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        CItemTypeList &types = m_doc.GetItemTypes();
        for (int i = 0; i < types.GetFilterCount(); ++i)
            if (types.GetFilter(i)->GetName() == name) {
                CItemFilter f;
                f.CopyFrom(*types.GetFilter(i));
                return f;
            }
        // A missing filter fails the test and returns a default-constructed filter, so the checks
        // that follow still run.
        ADD_FAILURE() << "no filter " << name.toStdString();
        return CItemFilter();
    }
    static void Ok(QWidget &dialog)
    {
        // The button box's OK is clicked so that the editor's own checks run, as they do for a
        // person.
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
};

TEST_F(FilterSequenceTest, EachControlKeepsItsValueWhileEveryOtherIsSet)
{
    // The second type's name comes from the calendar's list, since the settings depend on which
    // type sits at index 1.
    const QString secondType = m_doc.GetItemTypes().GetType(1)->GetName();
    // second is null when a setting is tried alone.
    ForEachPair<FilterSetting>(
        Settings(secondType), [&](const FilterSetting &first, const FilterSetting *second) {
            StoreWork();
            m_messages.shown.clear();
            bool closed = false;
            ASSERT_TRUE(InEditor(QStringLiteral("Work"), [&](Dlg &d) {
                first.set(d);
                if (second)
                    second->set(d);
                Ok(d);
                // Recorded inside the modal callback: a refused OK leaves the editor up, and the
                // message it showed is printed on failure.
                closed = !d.isVisible();
            }));
            ASSERT_TRUE(closed) << m_messages.LastText().toStdString();
            // When either setting renames the filter, it is looked up as "Errands".
            const bool renamed =
                first.name == std::string("name") || (second && second->name == std::string("name"));
            const QString name = renamed ? QStringLiteral("Errands") : QStringLiteral("Work");
            const CItemFilter f = Stored(name);
            first.stored(f);
            if (second)
                second->stored(f);
            // The editor is opened once more to check that its controls show what was stored.
            ASSERT_TRUE(InEditor(name, [&](Dlg &d) {
                first.shown(d);
                if (second)
                    second->shown(d);
            }));
        });
}

TEST_F(FilterSequenceTest, AChoiceThatLeavesNothingChosenIsRefused)
{
    // focus is null where the test checks no particular control for the focus.
    struct Wrong
    {
        const char *name;
        std::function<void(Dlg &)> make;
        const char *message;
        const char *focus;
    };
    // "Work" already takes every type, so choosing All for categories leaves nothing to filter by;
    // two spaces count as a blank name; unticking row 0 clears Business, its only category.
    const Wrong wrongs[] = {
        {"a blank name", [](Dlg &d) { Type(d, "name", QStringLiteral("  ")); },
         "You must give the filter a name.", "name"},
        {"every type and category", [](Dlg &d) { ChooseRadio(d, kCats, QStringLiteral("A&ll")); },
         "Please select at least one item type or category.", nullptr},
        {"types chosen, none ticked",
         [](Dlg &d) { ChooseRadio(d, kTypes, QStringLiteral("&Selected only")); },
         "Please select at least one item type.", "types"},
        {"the ticked category cleared",
         [](Dlg &d) { Child<QListWidget>(d, "categories")->item(0)->setCheckState(Qt::Unchecked); },
         "Please select at least one category.", "categories"},
    };
    for (const Wrong &w : wrongs) {
        SCOPED_TRACE(w.name);
        m_messages.shown.clear();
        ASSERT_TRUE(InEditor(QStringLiteral("Work"), [&](Dlg &d) {
            // The editor is made the active window so that the focus check can see which control
            // holds the focus.
            QApplication::setActiveWindow(&d);
            w.make(d);
            Ok(d);
            EXPECT_TRUE(d.isVisible());
            // Each refusal shows exactly one message.
            ASSERT_EQ(m_messages.shown.size(), 1);
            EXPECT_EQ(m_messages.LastText(), QString::fromUtf8(w.message));
            if (w.focus)
                EXPECT_TRUE(FocusOn(d, w.focus)) << "focus on " << FocusName();
            d.reject();
        }));
        // After the refusal and Cancel, the file still holds "Work" as it was, Business with no
        // flags.
        const CItemFilter f = Stored(QStringLiteral("Work"));
        EXPECT_EQ(f.GetCategoryNames(), QStringList{QStringLiteral("Business")});
        EXPECT_EQ(f.GetFlags(), 0u);
    }
}

TEST_F(FilterSequenceTest, CancelChangesNothing)
{
    const QString secondType = m_doc.GetItemTypes().GetType(1)->GetName();
    // Every setting is made before Cancel, and afterwards even the type names stay empty, which
    // means every type.
    ASSERT_TRUE(InEditor(QStringLiteral("Work"), [&](Dlg &d) {
        for (const FilterSetting &s : Settings(secondType))
            s.set(d);
        d.reject();
    }));
    const CItemFilter f = Stored(QStringLiteral("Work"));
    EXPECT_EQ(f.GetCategoryNames(), QStringList{QStringLiteral("Business")});
    EXPECT_EQ(f.GetFlags(), 0u);
    EXPECT_TRUE(f.GetItemTypeNames().isEmpty());
}

} // namespace
