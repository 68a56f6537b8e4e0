// The item type editor and Change Icon as a person reaches them: Options, Item Types, Edit...,
// each control set, then each other control in turn, OK in the editor and in Options, the file
// opened again and the editor opened again on the type showing what was set; a name and a
// reminder that are none refused with their message and the focus on them; Cancel changing
// nothing.
#include "MainWndFixture.h"

#include "common/QtPrinters.h"
#include "editing/base/EditingStrings.h"
#include "editing/types/ItemTypeSettings.h"
#include "shell/options/OptionsColorsPage.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/sheets/PropertySheetBase.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsItemTypesPage.h"

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemFilter.h"

#include <QColorDialog>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace item_type_sequence;

class ItemTypeEditorSequenceTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        OpenWindow();
        m_name = m_doc.GetItemTypes().GetType(1)->GetName();
    }
    // Options, Item Types, the type named m_name, Edit...: `act` in the editor; then `finish` in Options
    // (OK when none is given). False when a dialog did not come.
    bool InEditor(const std::function<void(Dlg &)> &act,
                  const std::function<void(COptionsDlg &)> &finish = nullptr)
    {
        bool editorSeen = false;
        const bool optionsSeen =
            WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); },
                                    [&](COptionsDlg &options) {
                                        COptionsItemTypesPage *page = options.ItemTypesPage();
                                        const auto rows = page->List()->findItems(m_name, Qt::MatchExactly);
                                        if (rows.size() != 1)
                                            return;
                                        page->List()->setCurrentItem(rows.first());
                                        editorSeen =
                                            WithDialog<Dlg>([&] { page->EditButton()->click(); }, act);
                                        if (finish)
                                            finish(options);
                                        else
                                            options.OkButton()->click();
                                    });
        return optionsSeen && editorSeen;
    }
    StoredType Stored()
    {
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
        StoredType t;
        const int index = std::max(0, m_doc.GetItemTypes().FindType(m_name));
        EXPECT_EQ(m_doc.GetItemTypes().GetType(index)->GetName(), m_name);
        t.type = *m_doc.GetItemTypes().GetType(index);
        ImagePixels large;
        EXPECT_TRUE(m_doc.GetItemTypes().GetTypeIcons(index, large, t.small));
        t.dpi = Window()->logicalDpiY();
        return t;
    }

    QString m_name; // of the type edited
};

// Every control set in turn from the Options dialog, whose OK stores the type: the file holds
// each, and the editor opened again shows each.
TEST_F(ItemTypeEditorSequenceTest, EveryControlSetFromOptionsReachesTheFile)
{
    const std::vector<TypeSetting> settings = Settings(m_doc.GetItemTypes().GetType(1)->GetFlags());
    bool closed = false;
    ASSERT_TRUE(InEditor([&](Dlg &d) {
        for (const TypeSetting &s : settings)
            s.set(d);
        Ok(d);
        closed = !d.isVisible();
    }));
    ASSERT_TRUE(closed) << m_messages.LastText().toStdString();
    m_name = QStringLiteral("Garden");
    const StoredType t = Stored();
    for (const TypeSetting &s : settings) {
        SCOPED_TRACE(s.name);
        s.stored(t);
    }
    ASSERT_TRUE(InEditor(
        [&](Dlg &d) {
            for (const TypeSetting &s : settings) {
                SCOPED_TRACE(s.name);
                s.shown(d);
            }
        },
        [](COptionsDlg &options) { options.reject(); }));
}

TEST_F(ItemTypeEditorSequenceTest, ANameOrAReminderThatIsNoneIsRefused)
{
    struct Wrong
    {
        const char *name;
        std::function<void(Dlg &)> type;
        int message;
        const char *focus;
    };
    const Wrong wrongs[] = {
        {"blank name", [](Dlg &d) { Type(d, "name", QStringLiteral("   ")); }, EditText::TypeNameMissing,
         "name"},
        {"another type's name",
         [this](Dlg &d) { Type(d, "name", m_doc.GetItemTypes().GetType(0)->GetName().toUpper()); },
         EditText::TypeNameTaken, "name"},
        {"reminder zzz", [](Dlg &d) { TypeInCombo(d, "reminderLead", QStringLiteral("zzz")); },
         EditText::DurationNotValid, "reminderLead"},
        {"reminder 99999 days", [](Dlg &d) { TypeInCombo(d, "reminderLead", QStringLiteral("99999 days")); },
         EditText::ShorterDuration, "reminderLead"},
    };
    const QString name = m_name;
    for (const Wrong &w : wrongs) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(InEditor(
            [&](Dlg &d) {
                QApplication::setActiveWindow(&d);
                w.type(d);
                m_messages.shown.clear();
                Ok(d);
                EXPECT_TRUE(d.isVisible());
                ASSERT_EQ(m_messages.shown.size(), 1);
                EXPECT_EQ(m_messages.LastText(), EditingText(w.message));
                EXPECT_TRUE(FocusOn(d, w.focus)) << "focus on " << FocusName();
                d.reject();
            },
            [](COptionsDlg &options) { options.reject(); }));
        EXPECT_EQ(Stored().type.GetName(), name);
    }
}

// A type given a new name keeps its items and the filters that name it: opened again, they are
// of the type by its new name, not of an undefined one.
TEST_F(ItemTypeEditorSequenceTest, ARenamedTypeKeepsItsItemsAndFilters)
{
    CEventItem event;
    event.SetSubject(QStringLiteral("Water the roses"));
    event.SetStart(CDateTime(2026, 12, 14, 9, 0));
    event.SetDuration(CDateSpan(0, 1, 0, 0));
    event.SetItemType(1);
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    CTaskItem task;
    task.SetSubject(QStringLiteral("Buy seeds"));
    task.SetItemType(1);
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    CItemFilter filter;
    filter.SetName(QStringLiteral("Outdoors"));
    filter.SetItemTypeNames({m_name});
    ASSERT_TRUE(m_doc.GetItemTypes().AddFilter(filter));
    ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
    ASSERT_EQ(event.GetItemTypeName(), m_name);

    ASSERT_TRUE(InEditor([](Dlg &d) {
        Type(d, "name", QStringLiteral("Garden"));
        Ok(d);
    }));
    m_name = QStringLiteral("Garden");
    Stored(); // the file opened again
    CEventItem e(event.GetRecordId());
    ASSERT_EQ(m_doc.LoadEvent(e), S_OK);
    EXPECT_EQ(e.GetItemTypeName(), QStringLiteral("Garden"));
    EXPECT_GE(e.GetItemTypeIndex(), 0) << "shown as of an undefined type";
    CTaskItem t(task.GetRecordId());
    ASSERT_EQ(m_doc.LoadTask(t), S_OK);
    EXPECT_EQ(t.GetItemTypeName(), QStringLiteral("Garden"));
    EXPECT_GE(t.GetItemTypeIndex(), 0);
    const int f = m_doc.GetItemTypes().FindFilter(QStringLiteral("Outdoors"));
    ASSERT_GE(f, 0);
    EXPECT_EQ(m_doc.GetItemTypes().GetFilter(f)->GetItemTypeNames(), QStringList{QStringLiteral("Garden")});
}

TEST_F(ItemTypeEditorSequenceTest, CancelChangesNothing)
{
    const CItemType before = *m_doc.GetItemTypes().GetType(1);
    ImagePixels large, small;
    ASSERT_TRUE(m_doc.GetItemTypes().GetTypeIcons(1, large, small));
    ASSERT_TRUE(InEditor([&](Dlg &d) {
        for (const TypeSetting &s : Settings(before.GetFlags()))
            s.set(d);
        d.reject();
    }));
    const StoredType after = Stored();
    EXPECT_EQ(after.type.GetName(), before.GetName());
    EXPECT_EQ(after.type.GetFlags(), before.GetFlags());
    EXPECT_EQ(after.type.GetReminderLead(), before.GetReminderLead());
    EXPECT_EQ(after.small, small);
}

// A custom colour added in the item type editor's colour dialog and one added on the Appearance
// page in the same Options session are both kept: the page's dialog offers the editor's, and the
// page's OK writes its own beside it rather than the custom colours it read as it opened.
TEST_F(ItemTypeEditorSequenceTest, CustomColoursOfTheEditorAndOfTheAppearancePageAreBothKept)
{
    WriteProfileBinary(QStringLiteral("Common"), QStringLiteral("CCS"), QByteArray());
    const QColor editors(0x12, 0x34, 0x56), pages(0x65, 0x43, 0x21);
    // "Add to Custom Colors" in the dialog that is up, with `colour` chosen; then OK.
    const auto addCustom = [](QColorDialog &colours, const QColor &colour) {
        colours.setCurrentColor(colour);
        for (QPushButton *button : colours.findChildren<QPushButton *>())
            if (button->text().contains(QStringLiteral("Custom")))
                button->click();
        colours.accept();
    };
    QColor offered;
    ASSERT_TRUE(InEditor(
        [&](Dlg &d) {
            EXPECT_TRUE(WithModal<QColorDialog>([&] { Tick(d, "ownColors", true), Click(d, "textColor"); },
                                                [&](QColorDialog &colours) { addCustom(colours, editors); }));
            d.accept();
        },
        [&](COptionsDlg &options) {
            ASSERT_TRUE(options.Sheet()->SetActivePage(2));
            COptionsColorsPage &page = *options.ColorsPage();
            EXPECT_TRUE(WithModal<QColorDialog>([&] { page.OverdueButton()->click(); },
                                                [&](QColorDialog &colours) {
                                                    offered = QColorDialog::customColor(0);
                                                    // The next slot: the person's own add.
                                                    QColorDialog::setCustomColor(1, pages);
                                                    colours.setCurrentColor(QColor(0x00, 0x00, 0xC0));
                                                    colours.accept();
                                                }));
            options.OkButton()->click();
        }));
    EXPECT_EQ(offered, editors) << "the Appearance page offers the custom colours it read as it opened";
    QByteArray stored;
    ASSERT_TRUE(GetProfileBinary(QStringLiteral("Common"), QStringLiteral("CCS"), stored));
    const COptionsColorsModel::CustomColors custom = COptionsColorsModel::DecodeCustomColors(stored);
    EXPECT_EQ(custom[0], 0x563412u) << "the editor's custom colour";
    EXPECT_EQ(custom[1], 0x214365u) << "the page's custom colour";
    EXPECT_EQ(GetProfileInt(QStringLiteral("Tasks"), QStringLiteral("TCO"), 0), 0xC00000);
}

} // namespace
