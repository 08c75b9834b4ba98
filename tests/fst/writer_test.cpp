/*
 * Checks the transducer writer by writing network descriptions and reading them back with the
 * reader. Results are compared as the text built by text_of, which covers states, arcs, atoms,
 * labels, properties and table size. Fixed cases cover every layout, the header fields, the
 * per-position byte order of offsets, the size of variable-length offsets, and the errors the
 * writer must report instead of writing. A random test writes up to three random networks per seed
 * in each layout. It compares them with in_reading_order, because the reader numbers states depth
 * first and the random generator does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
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

// layout_name subtracts one from the enum value, so these names are for traces only and carry no
// other meaning.
constexpr Layout kAllLayouts[] = {Layout::kStandard, Layout::kCompact0, Layout::kCompact1,
                                  Layout::kCompact2, Layout::kCompact3, Layout::kCompact4};

std::string layout_name(Layout l) {
  return l == Layout::kStandard ? "standard" : "compact" + std::to_string(static_cast<int>(l) - 1);
}

// Everything of a description that a file keeps, as one comparable text.
std::string text_of(const NetworkDescription& d) {
  // to_att gives only states and arcs. Atoms, labels, properties and the table size are appended
  // so that a change in any of them shows. The table's bytes themselves are not compared.
  std::string s = to_att(d) + "atoms:";
  for (const auto& a : d.atoms) s += " " + a;
  s += "\nlabels:";
  for (const auto& l : d.labels) s += " " + std::to_string(l.upper) + ":" + std::to_string(l.lower);
  s += "\nproperties:";
  // Properties keep their order. Integers are written plainly, strings in quotes, and list items
  // each in brackets, so an empty list leaves only "name=".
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
  // Makes 40 distinct labels, s0:t0 up to s39:t4, where the lower side cycles through t0 to t6.
  // The line "1 0 0" adds an arc back to the start on the empty symbol.
  for (int i = 0; i < 40; ++i) lines += "0 1 s" + std::to_string(i) + ":t" + std::to_string(i % 7) + "\n";
  lines += "1 0 0\n1\n";
  NetworkDescription d = net(lines);
  d.properties.emplace_back("BLOCKING-SYMBOLS", PropertyValue{std::vector<std::string>{"s1", "<"}});
  d.properties.emplace_back("VECTORIZE-N", PropertyValue{std::int64_t{1}});
  d.properties.emplace_back("NAME", PropertyValue{std::string("wide")});
  // The largest magnitudes the reader holds exactly.
  d.properties.emplace_back("LARGEST", PropertyValue{std::int64_t{(std::int64_t{1} << 62) - 1}});
  d.properties.emplace_back("SMALLEST", PropertyValue{-((std::int64_t{1} << 62) - 1)});
  // Only the table's length reaches text_of, so these contents just make the table non-empty.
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
      // Every case is written in every layout, and reading it back must produce no messages.
      const auto bytes = file_of({c.network}, layout);
      Capture messages;
      auto file = read_transducer(bytes, {messages.stream()});
      ASSERT_TRUE(file.has_value()) << messages.text();
      EXPECT_EQ(messages.text(), "");
      ASSERT_EQ(file->networks.size(), 1u);
      const Network& read = file->networks[0];
      EXPECT_EQ(read.compacted, layout != Layout::kStandard);
      EXPECT_EQ(text_of(describe(read)), text_of(c.network));
      // Recorded state and arc counts are checked only for the standard layout here. For that
      // layout, final.size() is the state count.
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
  // Only the parity of the length and the " GMT" marker are checked, not the exact text.
  EXPECT_EQ(file->header.date_text.size() % 2, 0u);
  EXPECT_NE(file->header.date_text.find(" GMT"), std::string::npos);
  const std::int64_t written = file_date_time(file->header.file_date);
  // The writer stamps the current time. Five seconds allows for a slow run.
  EXPECT_LE(std::llabs(written - static_cast<std::int64_t>(std::time(nullptr))), 5);
  ASSERT_EQ(file->networks.size(), 2u);
  EXPECT_EQ(to_att(describe(file->networks[1])), "0\t1\tb\tc\n1\n");

  // A standard-layout file must carry the standard file type, unlike the compacted one above.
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
  // Builds the value by shifting each byte, in file order, by its own shift. For kind 2, position
  // 1 puts 0x11 high (0x1122) and position 2 puts it low (0x2211). For kind 4, positions 4 and 8
  // give 0x44332211, and positions 2 and 6 share another order.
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
  // Tracing the table: 127 fits seven bits, one byte, and 128 needs two. 2^63-1 has 63 bits, nine
  // bytes, and 2^63 has 64 bits, ten bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(format::var_offset_size(c.offset), c.want);
  }
}

TEST(Writer, RefusesWhatCannotBeWritten) {
  std::string chain;
  // A chain of 200 arcs through 201 states. Its kind 1 block must be refused as too large, yet the
  // same chain is accepted in kind 2 at the end.
  for (int i = 0; i < 200; ++i) chain += std::to_string(i) + " " + std::to_string(i + 1) + " a\n";
  NetworkDescription unreachable = net("0 1 a\n1\n");
  unreachable.final.push_back(1);
  // Adds a third state with no arcs: its first_arc entry repeats the last one. No arc leads to it,
  // and the writer names it as state 2, counting from 0.
  unreachable.first_arc.push_back(unreachable.first_arc.back());
  NetworkDescription bad_label = net("0 1 a\n1\n");
  // Only one label exists, so label 7 points past the label list.
  bad_label.arcs[0].label = 7;
  NetworkDescription bad_atom = net("0 1 a\n1\n");
  // Upper side 9 names an atom beyond those the description has.
  bad_atom.labels[0].upper = 9;
  // A reader refuses a file whose label list holds the empty symbol twice, or
  // a SAVED-SIGMA that is not a sequence.
  NetworkDescription two_epsilons = net("0 1 0\n1\n");
  two_epsilons.labels.push_back({kEpsilonAtom, kEpsilonAtom});
  NetworkDescription bad_sigma = net("0 1 a\n1\n");
  bad_sigma.properties.emplace_back("SAVED-SIGMA", PropertyValue{std::string("a")});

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
      {"empty symbol twice", two_epsilons, Layout::kStandard, "empty symbol twice"},
      {"SAVED-SIGMA not a sequence", bad_sigma, Layout::kCompact0, "SAVED-SIGMA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    std::string error;
    // This overload takes no file time. A refusal must return false and put the expected phrase
    // into error.
    EXPECT_FALSE(write_transducer_file(out, {c.network}, c.layout, &error));
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
  }
  // What a reader would give back otherwise: an integer above 2^62 held at
  // 2^62, a date it refuses or one the 32-bit date field cannot hold.
  NetworkDescription too_large = net("0");
  too_large.properties.emplace_back("N", PropertyValue{(std::int64_t{1} << 62) + 1});
  NetworkDescription too_small = net("0");
  too_small.properties.emplace_back("N", PropertyValue{INT64_MIN});
  struct DateCase {
    const char* name;
    NetworkDescription network;
    std::int64_t file_time;
    const char* want;  // null: written
  } dates[] = {
      {"integer above 2^62", too_large, 1700000000, "cannot hold"},
      {"smallest integer", too_small, 1700000000, "cannot hold"},
      {"1970", net("0"), 0, "file date"},
      {"1 March 1990", net("0"), 636249600, "file date"},
      {"past the 32-bit field", net("0"), std::int64_t{1} << 32, "file date"},
      {"a day after 1 March 1990", net("0"), 636249600 + 24 * 3600, nullptr},
      {"last second of the field", net("0"), 0xFFFFFFFFLL, nullptr},
  };
  for (const DateCase& c : dates) {
    SCOPED_TRACE(c.name);
    std::ostringstream written;
    std::string why;
    // This overload takes the file time explicitly, so accepted cases can be compared exactly
    // after reading back.
    const bool ok = write_transducer_file(written, {c.network}, Layout::kStandard, c.file_time, &why);
    EXPECT_EQ(ok, c.want == nullptr) << why;
    // A refused time must name the reason. For example, 1<<32 needs more than the 32-bit field
    // holds.
    if (c.want) {
      EXPECT_NE(why.find(c.want), std::string::npos) << why;
      continue;
    }
    const std::string bytes = written.str();
    Capture messages;
    auto file = read_transducer(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                {messages.stream()});
    ASSERT_TRUE(file.has_value()) << messages.text();
    // For accepted times, the header's date converted back to seconds must equal the time given.
    EXPECT_EQ(file_date_time(file->header.file_date), c.file_time);
  }

  // The same chain fits kind 2.
  std::ostringstream out;
  std::string error;
  EXPECT_TRUE(write_transducer_file(out, {net(chain)}, Layout::kCompact2, &error)) << error;
}

// The description with its states numbered as a reader creates them: depth
// first from the start state, arcs in order.  All states must be reachable.
NetworkDescription in_reading_order(const NetworkDescription& d) {
  const std::size_t n = d.final.size();
  // number maps an old state to its new number, with UINT32_MAX meaning not yet reached. order
  // lists old states by new number, starting with the start state.
  std::vector<std::uint32_t> number(n, UINT32_MAX), order{0};
  number[0] = 0;
  struct Frame {
    std::uint32_t state, next;
  };
  // An explicit stack instead of recursion, so deep chains from the large random networks cannot
  // overflow the call stack. Each frame holds a state and its next arc to try.
  std::vector<Frame> stack{{0, d.first_arc[0]}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    // first_arc has one more entry than there are states, and first_arc[s+1] ends state s's arcs.
    if (top.next == d.first_arc[top.state + 1]) {
      stack.pop_back();
      continue;
    }
    // top.next is advanced before the push below, because push_back may reallocate the stack and
    // leave top dangling.
    const std::uint32_t t = d.arcs[top.next++].target;
    // A target already numbered is not entered again, which also stops cycles. Example: arcs 0→2,
    // 0→1, 2→1 give the order 0, 2, 1, so old state 2 becomes 1 and old 1 becomes 2.
    if (number[t] != UINT32_MAX) continue;
    number[t] = static_cast<std::uint32_t>(order.size());
    order.push_back(t);
    stack.push_back({t, d.first_arc[t]});
  }
  NetworkDescription out = d;
  out.final.clear();
  out.first_arc.assign(1, 0);
  out.arcs.clear();
  // Rebuilds states in the new order, keeping each state's arcs in their order but with renumbered
  // targets. States never reached are left out.
  for (std::uint32_t s : order) {
    out.final.push_back(d.final[s]);
    for (std::uint32_t a = d.first_arc[s]; a < d.first_arc[s + 1]; ++a)
      out.arcs.push_back({d.arcs[a].label, number[d.arcs[a].target]});
    out.first_arc.push_back(static_cast<std::uint32_t>(out.arcs.size()));
  }
  return out;
}

// A random network in which every state is reachable, states in no
// particular order, with labels of every form (identities, pairs, OTHER alone
// and inside pairs, the empty symbol once), names of any byte from 0x20 up,
// properties of every plain kind and sometimes a table.  `size` scales the
// counts: large sizes make label numbers and offsets several bytes long.
NetworkDescription random_network(std::mt19937& rng, std::size_t size) {
  // below(n) needs n > 0; every caller passes at least 1.
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const auto text = [&](std::size_t max_length) {
    std::string t(1 + below(max_length), ' ');
    // Each byte lies between 0x20 and 0xFF, so names can hold any non-control byte, including
    // bytes with the high bit set.
    for (char& c : t) c = static_cast<char>(0x20 + below(0xE0));
    return t;
  };
  NetworkDescription d;
  std::set<std::string> names;
  const std::size_t atoms = 1 + below(size);
  while (d.atoms.size() < atoms) {
    std::string name = text(4);
    // Names containing '*' and repeated names are drawn again.
    if (name.find('*') != std::string::npos || !names.insert(name).second) continue;  // no special names
    d.atoms.push_back(name);
  }
  // Label sides are drawn from the named atoms plus two more numbers, so the labels can also use
  // special atoms.
  const int atom_count = static_cast<int>(d.atoms.size()) + 2;
  std::set<std::pair<int, int>> labels;
  const std::size_t label_count = 1 + below(2 * size);
  // Tries are capped at ten times the target, because with few atoms there may not be label_count
  // distinct pairs. The first try always succeeds, so the list is never empty.
  for (std::size_t tries = 0; d.labels.size() < label_count && tries < 10 * label_count; ++tries) {
    int upper = static_cast<int>(below(static_cast<std::size_t>(atom_count)));
    // One draw in three is an identity. Otherwise the two sides are drawn independently and may
    // still coincide.
    int lower = below(3) == 0 ? upper : static_cast<int>(below(static_cast<std::size_t>(atom_count)));
    const bool pair = upper != lower;
    // Inside a pair OTHER is written -1, as a reader gives it back.
    if (pair && upper == kOtherAtom) upper = -1;
    if (pair && lower == kOtherAtom) lower = -1;
    // A duplicate label is skipped, because each (upper, lower) pair may occur only once.
    if (!labels.insert({upper, lower}).second) continue;
    d.labels.push_back({upper, lower});
  }

  const std::size_t states = 1 + below(size);
  // A random spanning tree makes every state reachable; more arcs go anywhere.
  std::vector<std::vector<NetworkDescription::Arc>> out(states);
  std::vector<std::uint32_t> perm(states);
  for (std::uint32_t i = 0; i < states; ++i) perm[i] = i;
  // perm[0] stays 0, so the start state is the root of the tree. Each later perm[i] receives an
  // arc from one of perm[0..i-1], so every state can be reached from the start.
  std::shuffle(perm.begin() + 1, perm.end(), rng);
  for (std::size_t i = 1; i < states; ++i)
    out[perm[below(i)]].push_back({static_cast<std::uint32_t>(below(d.labels.size())), perm[i]});
  // Extra arcs may point anywhere, including back to the same state, so the network can have
  // cycles and several arcs into one state.
  const std::size_t extra = below(3 * size);
  for (std::size_t i = 0; i < extra; ++i)
    out[below(states)].push_back({static_cast<std::uint32_t>(below(d.labels.size())),
                                  static_cast<std::uint32_t>(below(states))});
  d.first_arc.push_back(0);
  for (auto& arcs : out) {
    // Shuffling each state's arcs keeps the tree arcs from always coming first, so reading order
    // differs from the order of creation.
    std::shuffle(arcs.begin(), arcs.end(), rng);
    d.arcs.insert(d.arcs.end(), arcs.begin(), arcs.end());
    d.first_arc.push_back(static_cast<std::uint32_t>(d.arcs.size()));
    // About one state in three is final.
    d.final.push_back(below(3) == 0 ? 1 : 0);
  }

  for (std::size_t i = below(4); i > 0; --i) {
    switch (below(3)) {
      case 0: {
        // Magnitudes stay below 2^62-1, the range the reader holds exactly, so the writer never
        // refuses them.
        const std::int64_t magnitude = static_cast<std::int64_t>(rng() % ((std::uint64_t{1} << 62) - 1));
        d.properties.emplace_back(text(8), PropertyValue{below(2) ? magnitude : -magnitude});
        break;
      }
      case 1:
        d.properties.emplace_back(text(8), PropertyValue{text(20)});
        break;
      default: {
        // The list has zero to three items, so empty lists are tested too.
        std::vector<std::string> items(below(4));
        for (auto& item : items) item = text(6);
        d.properties.emplace_back(text(8), PropertyValue{items});
      }
    }
  }
  if (below(4) == 0) {
    // The table has 0 to 299 random bytes; only its size is compared.
    d.table.resize(below(300));
    for (auto& b : d.table) b = static_cast<std::uint8_t>(rng());
  }
  return d;
}

// Whatever the writer accepts reads back as the same networks, in every
// layout; a fixed-width kind may refuse a block too large for it, and only
// then.
TEST(Writer, RandomNetworksRoundTripEveryLayout) {
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    std::mt19937 rng(seed);
    // Out of 150 seeds, the six multiples of 25 use size 3000, the other 24 multiples of 5 use
    // 200, and the remaining 120 use 12.
    const std::size_t size = seed % 25 == 0 ? 3000 : seed % 5 == 0 ? 200 : 12;
    std::vector<NetworkDescription> networks(1 + rng() % 3);
    for (auto& n : networks) n = random_network(rng, size);
    for (Layout layout : kAllLayouts) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + layout_name(layout));
      std::ostringstream out;
      std::string error;
      // A fixed file time keeps the output the same on every run of a seed.
      if (!write_transducer_file(out, networks, layout, 1700000000, &error)) {
        // Only the fixed-width kinds 1 and 2 may refuse, and only because a block does not fit.
        ASSERT_TRUE(layout == Layout::kCompact1 || layout == Layout::kCompact2) << error;
        EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
        continue;
      }
      const std::string bytes = out.str();
      Capture messages;
      auto file = read_transducer(
          std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), {messages.stream()});
      ASSERT_TRUE(file.has_value()) << messages.text();
      EXPECT_EQ(messages.text(), "");
      ASSERT_EQ(file->networks.size(), networks.size());
      for (std::size_t i = 0; i < networks.size(); ++i) {
        SCOPED_TRACE("network " + std::to_string(i + 1));
        const Network& read = file->networks[i];
        EXPECT_EQ(read.recorded_states, static_cast<std::int64_t>(networks[i].final.size()));
        EXPECT_EQ(read.recorded_arcs, static_cast<std::int64_t>(networks[i].arcs.size()));
        std::string overlap;
        // The reader renumbers states depth first, so the written description is compared after
        // the same renumbering. An empty overlap string means describe found no compacted states
        // running into one another.
        EXPECT_EQ(text_of(describe(read, &overlap)), text_of(in_reading_order(networks[i])));
        EXPECT_EQ(overlap, "");
      }
    }
  }
}

}  // namespace
}  // namespace vastrel::fst
