// The transposition table the searches share: it keeps every key it took and stays in its bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "solver/Search.h"

namespace {

using solver::Key128;
using solver::KeyTable;

template <class Key>
Key MakeKey(std::uint64_t i);
template <>
std::uint64_t MakeKey<std::uint64_t>(std::uint64_t i) { return i * 0x9e3779b97f4a7c15ULL; }
template <>
Key128 MakeKey<Key128>(std::uint64_t i) { return {i, ~i}; }

template <class Key>
void FillsToItsBoundAndLosesNothing()
{
    constexpr std::size_t kBound = 1u << 20;
    KeyTable<Key> table(kBound, 16);
    std::uint64_t taken = 0;
    while (table.Insert(MakeKey<Key>(taken)) == KeyTable<Key>::Outcome::Inserted) ++taken;
    ASSERT_GT(taken, 1000u);
    EXPECT_EQ(table.Size(), taken);
    // The last doubling held the old slots (half the new) beside the new ones.
    EXPECT_LE(table.Bytes() + table.Bytes() / 2, kBound);
    for (std::uint64_t i = 0; i < taken; ++i) ASSERT_TRUE(table.Contains(MakeKey<Key>(i))) << i;
    EXPECT_FALSE(table.Contains(MakeKey<Key>(taken + 1)));
    // A full table still answers for the keys it holds, and refuses new ones.
    EXPECT_EQ(table.Insert(MakeKey<Key>(0)), KeyTable<Key>::Outcome::Present);
    EXPECT_EQ(table.Insert(MakeKey<Key>(taken + 7)), KeyTable<Key>::Outcome::Full);
}

TEST(KeyTableTest, AOneWordTableFillsToItsBoundAndLosesNothing) { FillsToItsBoundAndLosesNothing<std::uint64_t>(); }
TEST(KeyTableTest, ATwoWordTableFillsToItsBoundAndLosesNothing) { FillsToItsBoundAndLosesNothing<Key128>(); }

TEST(KeyTableTest, TheZeroKeyIsAKeyLikeAnyOther)
{
    KeyTable<std::uint64_t> table(1u << 16);
    EXPECT_FALSE(table.Contains(0));
    EXPECT_EQ(table.Insert(0), KeyTable<std::uint64_t>::Outcome::Inserted);
    EXPECT_TRUE(table.Contains(0));
    EXPECT_EQ(table.Insert(0), KeyTable<std::uint64_t>::Outcome::Present);
    EXPECT_EQ(table.Size(), 1u);
}

}  // namespace
