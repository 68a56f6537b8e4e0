// Item keys: consecutive indexes and the unsaved item beside its key.
#include "editing/base/ItemKey.h"

#include "core/items/EventItem.h"

#include <gtest/gtest.h>

// Adds two keys, one holding an unsaved event and one without, then reads back their indexes and
// fields.
TEST(ItemKeyTest, AddKeepsFieldsAndTheUnsavedItemStaysBesideTheKey)
{
    CItemKeyArray keys;
    auto draft = std::make_shared<CEventItem>();
    // Add returns the new key's index: 0 here, then 1 for the next key.
    EXPECT_EQ(keys.Add(1, 0, CDateTime(0.0), draft), 0);
    EXPECT_EQ(keys.Add(2, 17, CDateTime(2024, 5, 3)), 1);
    EXPECT_EQ(keys.GetAt(0).kind, 1);
    EXPECT_EQ(keys.GetAt(0).itemId, 0u);
    EXPECT_EQ(keys.GetUnsavedItem(0), draft.get());
    EXPECT_EQ(keys.GetAt(1).occurrence, CDateTime(2024, 5, 3));
    EXPECT_EQ(keys.GetUnsavedItem(1), nullptr);
}
