// How much memory the reader asks for on hostile files.  This program counts
// every allocation of operator new (its own executable, so that the counting
// touches no other test), and each case checks the peak while one file is
// read against the size of the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "fixtures.h"
#include "fst/reader.h"

namespace {

// Bytes held by operator new now, and the most held since the last reset.
std::size_t g_held = 0;
std::size_t g_peak = 0;

// Each block carries its size in front, at an alignment that suits any type.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted_new(std::size_t n) {
  void* block = std::malloc(n + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = n;
  g_held += n;
  if (g_held > g_peak) g_peak = g_held;
  return static_cast<char*>(block) + kHeader;
}

void counted_delete(void* p) noexcept {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - kHeader;
  g_held -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t n) { return counted_new(n); }
void* operator new[](std::size_t n) { return counted_new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted_new(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted_new(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
void operator delete(void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_delete(p); }

namespace vastrel::fst {
namespace {

using testing::Capture;
using testing::file_from_records;
using testing::num;
using testing::record;
using testing::str;

constexpr long long kHuge = 1LL << 40;

// The start of a record with one property named "P": counts, flags and the
// property count.
std::string with_property(const std::string& value) { return num(2) + num(1) + num(0) + num(1) + str("P") + value; }

std::string nested_sequences(int levels, long long count) {
  // Each level a sequence of objects whose first element is the next level.
  std::string value = num(4) + num(count) + num(-1);
  for (int i = 1; i < levels; ++i) value += num(4) + num(count) + num(-1);
  return value;
}

TEST(ReaderMemory, StaysNearTheSizeOfAHostileFile) {
  // Every file ends too early or names an impossible count: what the reader
  // may hold at most is a fixed multiple of the file, whatever the counts
  // announce.
  struct Case {
    const char* name;
    std::string records;
  } cases[] = {
      {"nested sequences each announcing thousands of elements", with_property(nested_sequences(5000, 8191))},
      {"nested sequences each announcing 2^40 elements", with_property(nested_sequences(2000, kHuge))},
      {"a sequence announcing 2^40 elements", with_property(num(5) + num(kHuge) + num(0) + std::string(1000, '\1'))},
      {"2^40 properties", num(2) + num(1) + num(0) + num(kHuge) + str("P") + num(0) + num(1)},
      {"2^40 atoms", num(2) + num(1) + num(0) + num(0) + num(kHuge) + num(2) + str("a")},
      {"2^40 labels", num(2) + num(1) + num(0) + num(0) + num(1) + num(2) + str("a") + num(kHuge) + num(2)},
      {"2^40 states and arcs", num(kHuge) + num(kHuge) + num(0) + num(0) + num(1) + num(2) + str("a") + num(1) +
                                   num(2) + num(2) + num(2) + std::string(1000, '\x40')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> file = file_from_records(c.records, 1);
    Capture messages;
    const std::size_t before = g_held;
    g_peak = g_held;
    const auto read = read_transducer(file, {messages.stream()});
    const std::size_t peak = g_peak - before;
    EXPECT_FALSE(read.has_value());
    EXPECT_LT(peak, 256 * file.size() + (std::size_t{1} << 20)) << "for a file of " << file.size() << " bytes";
  }
}

TEST(ReaderMemory, AChainOfStatesTakesASmallMultipleOfItsSize) {
  // 0 -a-> 1 -a-> ... -a-> N with one byte an arc, the densest network a file
  // can hold.  The network itself takes 13 bytes an arc (the arc 8, its state
  // 5); reading may add 4 more, never a second copy of every arc.
  constexpr long long kArcs = 1 << 20;
  std::string arcs(kArcs - 1, static_cast<char>(0x60));  // arc start, last of its state, label 0
  arcs += static_cast<char>(0x70);                       // the last arc, to a final state
  arcs += num(kArcs);
  const std::string body = num(kArcs + 1) + num(kArcs) + num(0) + num(0) + num(1) + num(2) + str("a") + num(1) +
                           num(2) + num(2) + num(2) + arcs;
  const std::vector<std::uint8_t> file = file_from_records(record(body), 1);
  Capture messages;
  const std::size_t before = g_held;
  g_peak = g_held;
  const auto read = read_transducer(file, {messages.stream()});
  const std::size_t peak = g_peak - before;
  ASSERT_TRUE(read.has_value()) << messages.text();
  ASSERT_EQ(read->networks.size(), 1u);
  EXPECT_EQ(read->networks[0].arcs.size(), static_cast<std::size_t>(kArcs));
  EXPECT_EQ(read->networks[0].final.size(), static_cast<std::size_t>(kArcs + 1));
  EXPECT_EQ(read->networks[0].final.back(), 1);
  EXPECT_EQ(messages.text(), "");
  EXPECT_LT(peak, 18 * file.size() + (std::size_t{1} << 20)) << "for a file of " << file.size() << " bytes";
}

}  // namespace
}  // namespace vastrel::fst
