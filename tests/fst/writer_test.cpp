#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.h"
#include "fst/describe.h"
#include "fst/format.h"
#include "fst/reader.h"

namespace vastrel::fst {
namespace {

using testing::Capture;
using testing::file_of;
using testing::net;

constexpr Layout kAllLayouts[] = {Layout::kStandard, Layout::kCompact0, Layout::kCompact1,
                                  Layout::kCompact2, Layout::kCompact3, Layout::kCompact4};

std::string layout_name(Layout l) {
  return l == Layout::kStandard ? "standard" : "compact" + std::to_string(static_cast<int>(l) - 1);
}

// Everything of a description that a file keeps, as one comparable text.
std::string text_of(const NetworkDescription& d) {
  std::string s = to_att(d) + "atoms:";
  for (const auto& a : d.atoms) s += " " + a;
  s += "\nlabels:";
  for (const auto& l : d.labels) s += " " + std::to_string(l.upper) + ":" + std::to_string(l.lower);
  s += "\nproperties:";
  for (const auto& [name, value] : d.properties) {
    s += " " + name + "=";
    if (auto* i = std::get_if<std::int64_t>(&value.value)) s += std::to_string(*i);
    if (auto* t = std::get_if<std::string>(&value.value)) s += '"' + *t + '"';
    if (auto* v = std::get_if<std::vector<std::string>>(&value.value))
      for (const auto& x : *v) s += "[" + x + "]";
  }
  s += "\ntable: " + std::to_string(d.table.size()) + "\n";
  return s;
}

// Many labels, so that label numbers need more than one byte in both layouts.
NetworkDescription wide_network() {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "0 1 s" + std::to_string(i) + ":t" + std::to_string(i % 7) + "\n";
  lines += "1 0 0\n1\n";
  NetworkDescription d = net(lines);
  d.properties.emplace_back("BLOCKING-SYMBOLS", PropertyValue{std::vector<std::string>{"s1", "<"}});
  d.properties.emplace_back("VECTORIZE-N", PropertyValue{std::int64_t{1}});
  d.properties.emplace_back("NAME", PropertyValue{std::string("wide")});
  // The largest magnitudes the reader holds exactly.
  d.properties.emplace_back("LARGEST", PropertyValue{std::int64_t{(std::int64_t{1} << 62) - 1}});
  d.properties.emplace_back("SMALLEST", PropertyValue{-((std::int64_t{1} << 62) - 1)});
  d.table = {1, 2, 3};
  return d;
}

struct RoundTripCase {
  const char* name;
  NetworkDescription network;
};

std::vector<RoundTripCase> round_trip_cases() {
  return {
      {"single final state", net("0")},
      {"single state without arcs", net("")},
      // Pairs, OTHER alone and inside a pair, the empty symbol, a cycle back
      // to the start, a state reached again by number.
      {"pairs and specials", net("0 1 a:b\n1 2 ?\n2 3 0:x\n3 0 c\n3 2 a:?\n1 4 d\n4\n3\n")},
      // Last arc of a state leads to a new state; arc-less states made by
      // forward numbers.
      {"depth first", net("0 1 a\n0 4 b\n1 2 c\n1 3 d\n4 5 e\n2\n3\n5\n")},
      {"multi-character symbols", net("0 1 +Noun:0\n1 2 lan\n2 3 +Pl:ak\n3\n")},
      {"wide", wide_network()},
  };
}

TEST(Writer, RoundTripsEveryLayout) {
  for (const auto& c : round_trip_cases()) {
    for (Layout layout : kAllLayouts) {
      SCOPED_TRACE(std::string(c.name) + ", " + layout_name(layout));
      const auto bytes = file_of({c.network}, layout);
      Capture messages;
      auto file = read_transducer(bytes, {messages.stream()});
      ASSERT_TRUE(file.has_value()) << messages.text();
      EXPECT_EQ(messages.text(), "");
      ASSERT_EQ(file->networks.size(), 1u);
      const Network& read = file->networks[0];
      EXPECT_EQ(read.compacted, layout != Layout::kStandard);
      EXPECT_EQ(text_of(describe(read)), text_of(c.network));
      if (layout == Layout::kStandard) {
        EXPECT_EQ(read.recorded_states, static_cast<std::int64_t>(c.network.final.size()));
        EXPECT_EQ(read.recorded_arcs, static_cast<std::int64_t>(c.network.arcs.size()));
      }
    }
  }
}

TEST(Writer, WritesTwoNetworksAndTheHeaderFields) {
  const auto bytes = file_of({net("0 1 a\n1\n"), net("0 1 b:c\n1\n")}, Layout::kCompact2);
  auto file = read_transducer(bytes);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->header.file_type, format::kFileTypeCompacted);
  EXPECT_EQ(file->header.file_length, bytes.size());
  EXPECT_EQ(file->header.network_count, 2u);
  EXPECT_EQ(file->header.date_text.size() % 2, 0u);
  EXPECT_NE(file->header.date_text.find(" GMT"), std::string::npos);
  const std::int64_t written = file_date_time(file->header.file_date);
  EXPECT_LE(std::llabs(written - static_cast<std::int64_t>(std::time(nullptr))), 5);
  ASSERT_EQ(file->networks.size(), 2u);
  EXPECT_EQ(to_att(describe(file->networks[1])), "0\t1\tb\tc\n1\n");

  auto standard = read_transducer(file_of({net("0")}));
  ASSERT_TRUE(standard.has_value());
  EXPECT_EQ(standard->header.file_type, format::kFileTypeStandard);
}

TEST(Writer, ByteOrderOfOffsetsFollowsThePosition) {
  // Expected values computed by hand from the byte-order rule; bytes in file
  // order are 11 22 33 44.
  struct Case {
    int kind;
    std::size_t p;
    std::uint64_t want;
  } cases[] = {
      {1, 5, 0x11},         {2, 1, 0x1122},       {2, 2, 0x2211},       {3, 3, 0x113322},
      {3, 4, 0x221133},     {4, 1, 0x11332244},   {4, 3, 0x11332244},   {4, 2, 0x22114433},
      {4, 6, 0x22114433},   {4, 4, 0x44332211},   {4, 8, 0x44332211},
  };
  const std::uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.p));
    const auto s = format::offset_shifts(c.kind, c.p);
    ASSERT_EQ(s.width, c.kind);
    std::uint64_t v = 0;
    for (int i = 0; i < s.width; ++i) v |= std::uint64_t{bytes[i]} << s.shift[i];
    EXPECT_EQ(v, c.want);
  }
}

TEST(Writer, SizesVariableLengthOffsetsUpToSixtyFourBits) {
  // Seven bits a byte.
  struct Case {
    std::uint64_t offset;
    std::size_t want;
  } cases[] = {
      {0, 1}, {127, 1}, {128, 2}, {(std::uint64_t{1} << 63) - 1, 9}, {std::uint64_t{1} << 63, 10}, {UINT64_MAX, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(format::var_offset_size(c.offset), c.want);
  }
}

TEST(Writer, RefusesWhatCannotBeWritten) {
  std::string chain;
  for (int i = 0; i < 200; ++i) chain += std::to_string(i) + " " + std::to_string(i + 1) + " a\n";
  NetworkDescription unreachable = net("0 1 a\n1\n");
  unreachable.final.push_back(1);
  unreachable.first_arc.push_back(unreachable.first_arc.back());
  NetworkDescription bad_label = net("0 1 a\n1\n");
  bad_label.arcs[0].label = 7;
  NetworkDescription bad_atom = net("0 1 a\n1\n");
  bad_atom.labels[0].upper = 9;

  struct Case {
    const char* name;
    NetworkDescription network;
    Layout layout;
    const char* want;
  } cases[] = {
      {"kind 1 block too large", net(chain), Layout::kCompact1, "does not fit in 1 byte"},
      {"unreachable state", unreachable, Layout::kStandard, "state 2 cannot be reached"},
      {"no such label", bad_label, Layout::kStandard, "no such label"},
      {"no such atom", bad_atom, Layout::kCompact0, "names atom 9"},
      {"no states", NetworkDescription{}, Layout::kStandard, "at least one state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    std::string error;
    EXPECT_FALSE(write_transducer_file(out, {c.network}, c.layout, &error));
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
  }
  // The same chain fits kind 2.
  std::ostringstream out;
  std::string error;
  EXPECT_TRUE(write_transducer_file(out, {net(chain)}, Layout::kCompact2, &error)) << error;
}

}  // namespace
}  // namespace vastrel::fst
