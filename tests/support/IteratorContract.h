/*
 * Drives an iterator from its first item to its last and back, comparing position and item with
 * the expected list on the way forward. Positions count from 1, and items must be the same
 * objects, since shared pointers compare by address. The iterator is left on its first item.
 */
#pragma once

#include "core/IIterator.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Checks the cursor rules any IIterator keeps; `items` are the iterator's items in order.
template <typename T> void expectIteratorContract(IIterator<T>& it, const std::vector<std::shared_ptr<T>>& items)
{
    const auto count = static_cast<int32_t>(items.size());
    ASSERT_EQ(it.Count(), count);
    it.FirstElem();
    if (count == 0) {
        EXPECT_FALSE(it.HasNext());
        EXPECT_FALSE(it.HasPrev());
        EXPECT_EQ(it.Item(), nullptr);
        EXPECT_EQ(it.ItemByIndex(1), nullptr);
        return;
    }
    EXPECT_EQ(it.AbsolutePosition(), 1);
    EXPECT_FALSE(it.HasPrev());
    EXPECT_EQ(it.HasNext(), count > 1);
    EXPECT_EQ(it.Item(), items.front());

    for (int32_t pos = 2; pos <= count; ++pos) {
        it.NextElem();
        EXPECT_EQ(it.AbsolutePosition(), pos);
        // Position 2 is items[1], as the vector counts from 0.
        EXPECT_EQ(it.Item(), items[pos - 1]);
        EXPECT_TRUE(it.HasPrev());
    }
    EXPECT_FALSE(it.HasNext());
    it.NextElem();
    EXPECT_EQ(it.AbsolutePosition(), count) << "stops on the last item";

    EXPECT_EQ(it.ItemByIndex(0), nullptr);
    EXPECT_EQ(it.ItemByIndex(count + 1), nullptr);
    EXPECT_EQ(it.ItemByIndex(1), items.front());
    EXPECT_EQ(it.AbsolutePosition(), count) << "ItemByIndex does not move the cursor";

    // With one item this loop does not run, and the step after it tests the stop at position 1.
    for (int32_t pos = count - 1; pos >= 1; --pos) {
        it.PrevElem();
        EXPECT_EQ(it.AbsolutePosition(), pos);
    }
    it.PrevElem();
    EXPECT_EQ(it.AbsolutePosition(), 1) << "stops on the first item";
}
