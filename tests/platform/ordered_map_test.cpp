/*
 * Tests OrderedMap, a string-to-string map that keeps keys in insertion order. add refuses an
 * existing key and keeps its first value, while set replaces a value in place or appends a new
 * key. Keys are compared byte for byte, and item gives an empty string for an absent key.
 */
#include "platform/ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(OrderedMap, KeepsInsertionOrderAndRefusesDuplicates) {
  OrderedMap m;
  EXPECT_TRUE(m.add("zaio ad.", "zaio aditza"));
  EXPECT_TRUE(m.add("adb.", "adberbioa"));
  EXPECT_TRUE(m.add("iz.", "izena"));
  EXPECT_FALSE(m.add("adb.", "other"));
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m.item("adb."), "adberbioa") << "the first value stays";
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"zaio ad.", "adb.", "iz."}));
  ASSERT_EQ(m.entries().size(), 3u);
  EXPECT_EQ(m.entries()[2].value, "izena");
}

TEST(OrderedMap, ComparesKeysExactly) {
  OrderedMap m;
  m.add("iz.", "izena");
  struct Case {
    const char* key;
    bool present;
  } cases[] = {{"iz.", true}, {"IZ.", false}, {"iz", false}, {"iz. ", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(m.contains(c.key), c.present);
    // item on an absent key returns an empty string, so only contains tells an absent key from one
    // with an empty value.
    EXPECT_EQ(m.item(c.key), c.present ? "izena" : "");
  }
  // IZ. differs from iz., so it is added as a new key.
  EXPECT_TRUE(m.add("IZ.", "other case is another key"));
}

TEST(OrderedMap, EmptyKeyAndEmptyValueAreOrdinary) {
  OrderedMap m;
  EXPECT_TRUE(m.add("", "empty key"));
  EXPECT_TRUE(m.add("k", ""));
  EXPECT_EQ(m.item(""), "empty key");
  EXPECT_TRUE(m.contains("k"));
  EXPECT_EQ(m.item("k"), "");
}

TEST(OrderedMap, SetReplacesInPlaceOrAppends) {
  OrderedMap m;
  m.add("a", "1");
  m.add("b", "2");
  // Replacing a's value keeps a in first place, while c goes to the end.
  m.set("a", "3");
  m.set("c", "4");
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(m.item("a"), "3");
  EXPECT_EQ(m.item("c"), "4");
}

TEST(OrderedMap, ClearForgetsEverything) {
  OrderedMap m;
  m.add("a", "1");
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_FALSE(m.contains("a"));
  EXPECT_TRUE(m.add("a", "2"));
  EXPECT_EQ(m.item("a"), "2");
}

}  // namespace
}  // namespace platform
