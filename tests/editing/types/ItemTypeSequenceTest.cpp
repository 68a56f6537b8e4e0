// The item type editor and Change Icon over the calendar's own item types: each control set, then
// each other control in turn, OK, the type stored as the Options dialog stores it, the file opened
// again and the editor opened again on the type showing what was set.
#include "core/document/DocumentTestSupport.h"

#include "ItemTypeSettings.h"
#include "core/lists/ItemTypeList.h"

namespace {

using namespace document_test;
using namespace item_type_sequence;

// The pristine copies of the item types and their icons are taken once after opening, so each pair
// of settings starts again from the same types.
class ItemTypeSequenceTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
        ASSERT_TRUE(m_doc.GetItemTypes().CopyTypes(m_pristine, m_pristineLarge, m_pristineSmall));
    }
    QStringList Names()
    {
        QStringList names;
        for (int i = 0; i < m_doc.GetItemTypes().GetTypeCount(); ++i)
            names << m_doc.GetItemTypes().GetType(i)->GetName();
        return names;
    }
    // The editor on the second type; `act` in it.
    void InEditor(const std::function<void(Dlg &)> &act)
    {
        CItemTypeList &types = m_doc.GetItemTypes();
        ImagePixels large, small;
        ASSERT_TRUE(types.GetTypeIcons(1, large, small));
        Dlg dialog(Names(), *types.GetType(1), 1, small, large);
        dialog.show();
        act(dialog);
        // A dialog that was not accepted stores nothing. An accepted one is stored at index 1
        // through copies of the list and both image lists, then saved to the file.
        if (dialog.result() != QDialog::Accepted)
            return;
        ItemTypeArray copies;
        CImageList largeList, smallList;
        ASSERT_TRUE(types.CopyTypes(copies, largeList, smallList));
        *copies[1] = dialog.GetItemType();
        ASSERT_TRUE(largeList.Replace(1, dialog.GetLargeIcon()));
        ASSERT_TRUE(smallList.Replace(1, dialog.GetSmallIcon()));
        ASSERT_TRUE(types.SetTypes(copies, largeList, smallList));
        ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
    }
    StoredType Stored()
    {
        // Closing and reopening makes every check read the file. A probe editor on the reopened
        // type gives the dpi at which the stored font height is read, or 96 when none is reported.
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        StoredType t;
        t.type = *m_doc.GetItemTypes().GetType(1);
        ImagePixels large;
        EXPECT_TRUE(m_doc.GetItemTypes().GetTypeIcons(1, large, t.small));
        Dlg probe(Names(), t.type, 1, t.small, large);
        t.dpi = probe.logicalDpiY() > 0 ? probe.logicalDpiY() : 96;
        return t;
    }
    void Restore()
    {
        ItemTypeArray copies;
        // Fresh copies are made each time, so m_pristine is never handed to SetTypes itself and
        // stays whole for later pairs.
        for (const auto &type : m_pristine)
            copies.push_back(std::make_unique<CItemType>(*type));
        ASSERT_TRUE(m_doc.GetItemTypes().SetTypes(copies, m_pristineLarge, m_pristineSmall));
        ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
    }

    ItemTypeArray m_pristine;
    CImageList m_pristineLarge, m_pristineSmall;
};

TEST_F(ItemTypeSequenceTest, EachControlKeepsItsValueWhileEveryOtherIsSet)
{
    // The flags are read before any change, so each box setting turns its box opposite to how type
    // 1 opens.
    const std::uint32_t flags = m_doc.GetItemTypes().GetType(1)->GetFlags();
    // Each call gets a first setting and may get a second. Both are set in one editor and OK is
    // pressed. Then the stored type and a reopened editor are checked for both.
    ForEachPair<TypeSetting>(Settings(flags), [&](const TypeSetting &first, const TypeSetting *second) {
        Restore();
        m_messages.shown.clear();
        bool closed = false;
        InEditor([&](Dlg &d) {
            first.set(d);
            if (second)
                second->set(d);
            Ok(d);
            // The editor closes only when OK was accepted. If it stays open, the last message
            // shown is printed with the failure.
            closed = !d.isVisible();
        });
        ASSERT_TRUE(closed) << m_messages.LastText().toStdString();
        const StoredType t = Stored();
        first.stored(t);
        if (second)
            second->stored(t);
        InEditor([&](Dlg &d) {
            first.shown(d);
            if (second)
                second->shown(d);
        });
    });
}

} // namespace
