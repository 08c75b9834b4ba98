#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/huge_heap.h"

namespace tolmeda::platform {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// Once the heap is marked, the next large blocks lie in huge pages: the
// first starts at a huge page's border (its header and rounding just
// below), not in the small pages under it.  Blocks keep working whether or
// not the system gave huge pages.
TEST(HugeHeap, LargeBlocksStartAtTheFirstHugePage) {
  if (!use_huge_pages_for_heap()) GTEST_SKIP() << "no huge pages on request here";
  auto* first = static_cast<unsigned char*>(std::malloc(1 << 20));
  auto* second = static_cast<unsigned char*>(std::malloc(3 << 20));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const auto at = reinterpret_cast<std::uintptr_t>(first);
  EXPECT_LT((at + 64) % kHugePage, 4096u) << std::hex << at;
  std::memset(first, 1, 1 << 20);
  std::memset(second, 2, 3 << 20);
  EXPECT_EQ(first[(1 << 20) - 1] + second[(3 << 20) - 1], 3);
  std::free(second);
  std::free(first);
}

}  // namespace
}  // namespace tolmeda::platform
