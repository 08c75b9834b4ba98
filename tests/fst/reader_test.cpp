#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include "fixtures.h"
#include "fst/describe.h"
#include "fst/format.h"
#include "fst/lookup.h"
#include "fst/reader.h"

namespace vastrel::fst {
namespace {

using testing::Capture;
using testing::file_from_records;
using testing::file_of;
using testing::net;
using testing::num;
using testing::record;
using testing::str;

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out.push_back(static_cast<char>(b));
  return out;
}

// The parts of a record before its arcs: counts, flags, properties, one
// atom "a" and the label list (default: the single label a).
std::string head(long long states, long long arcs, long long flags = 0, const std::string& properties = num(0),
                 const std::string& labels = num(1) + num(2) + num(2) + num(2)) {
  return num(states) + num(arcs) + num(flags) + properties + num(1) + num(2) + str("a") + labels;
}

// 0 -a-> 1, 1 final: the arc is the last of state 0, its destination the
// next state number.
const std::string kOneArc = bytes({0x70, 0x01});
// 0 -a-> 1 -a-> 2 and 0 -a-> 1 again, 2 final: the second arc of state 0
// comes after the arcs of state 1, which its first arc made.
const std::string kSplitArcs = bytes({0x40, 0x70, 0x02, 0x70, 0x01});

struct Read {
  bool ok;
  std::size_t networks;
  std::string messages;
};

Read read_bytes(const std::vector<std::uint8_t>& file) {
  Capture messages;
  auto result = read_transducer(file, {messages.stream()});
  return {result.has_value(), result ? result->networks.size() : 0, messages.text()};
}

void put32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::int32_t date_field(std::time_t t) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t) - 2085978496u));
}

std::time_t earliest_date() {
  std::tm t{};
  t.tm_year = 90;
  t.tm_mon = 2;
  t.tm_mday = 1;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::vector<std::uint8_t> good_file() { return file_of({net("0 1 a\n1\n")}); }

TEST(Reader, DecodesNumbers) {
  // Examples of the number layout: 0x05 is 5, 0x45 is -5, 0x81 0x00 is 128;
  // as a label component 0x41 (-1) is the OTHER component.  Atom sN has the
  // local number N + 2.
  struct Case {
    const char* name;
    std::string component;
    std::string want_upper;
  } cases[] = {
      {"5", bytes({0x05}), "s3"},
      {"-1", bytes({0x41}), "**OTHER**"},
      {"128", bytes({0x81, 0x00}), "s126"},
  };
  std::string atoms = num(127) + num(2);
  for (int i = 0; i < 127; ++i) atoms += str("s" + std::to_string(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = num(1) + num(0) + num(0) + num(0) + atoms + num(1) + num(2) + c.component + num(2);
    Capture messages;
    auto file = read_transducer(file_from_records(record(body), 1), {messages.stream()});
    ASSERT_TRUE(file.has_value()) << messages.text();
    const Label& l = file->networks[0].labels[0];
    EXPECT_TRUE(l.pair);
    EXPECT_EQ(symbols().text(l.upper), c.want_upper);
    EXPECT_EQ(symbols().text(l.lower), "s0");
  }
  EXPECT_EQ(num(-5), bytes({0x45}));
}

TEST(Reader, ReportsHeaderErrorsInOrder) {
  struct Case {
    const char* name;
    void (*patch)(std::vector<std::uint8_t>&);
    std::string want;
  } cases[] = {
      {"file length 0", [](auto& f) { put32(f, 0, 0); }, "** ERROR: Bad file length in 'GET_HEADER' (0) **\n"},
      {"file length 0 in a short file", [](auto& f) { f.resize(4); put32(f, 0, 0); },
       "** ERROR: Bad file length in 'GET_HEADER' (0) **\n"},
      {"header ends early", [](auto& f) { f.resize(15); }, "Unexpected end-of-file\n"},
      {"header longer than the file", [](auto& f) { put32(f, 0, 10); },
       "** ERROR: Bad header length in 'GET_HEADER' (HL) **\n"},
      {"copyright beyond the header", [](auto& f) { f[6] = static_cast<std::uint8_t>(f[12] + 1); },
       "** ERROR: Bad header length in 'GET_HEADER' (HL) **\n"},
      {"header length below 20", [](auto& f) { f[11] = 0; f[12] = 12; },
       "** ERROR: Bad header length in 'GET_HEADER' (12) **\n"},
      {"reserved bytes", [](auto& f) { f[19] = 7; },
       "** ERROR: Reserved header bytes not zeros in 'GET_HEADER' (7) **\n"},
      {"copyright at 5", [](auto& f) { f[6] = 5; }, "** ERROR: Bad copyright location in 'GET_HEADER' (5) **\n"},
      {"copyright at 20", [](auto& f) { f[6] = 20; }, "** ERROR: Bad copyright location in 'GET_HEADER' (20) **\n"},
      // The header length is checked before the reserved bytes, and they
      // before the copyright location.
      {"all at once", [](auto& f) { put32(f, 0, 10); f[19] = 1; f[6] = 5; },
       "** ERROR: Bad header length in 'GET_HEADER' (HL) **\n"},
      {"reserved before copyright", [](auto& f) { f[19] = 1; f[6] = 5; },
       "** ERROR: Reserved header bytes not zeros in 'GET_HEADER' (1) **\n"},
      {"date at the earliest", [](auto& f) { put32(f, 7, static_cast<std::uint32_t>(date_field(earliest_date()))); },
       "             File date is: March 01, 1990 00:00:00 GMT\n"
       "Earliest possible date is: March 01, 1990 00:00:00 GMT\n"
       "** ERROR: Bad file date in 'GET_HEADER' (-1) **\n"},
      {"date checked before the header length",
       [](auto& f) { put32(f, 7, static_cast<std::uint32_t>(date_field(earliest_date()))); put32(f, 0, 10); },
       "             File date is: March 01, 1990 00:00:00 GMT\n"
       "Earliest possible date is: March 01, 1990 00:00:00 GMT\n"
       "** ERROR: Bad file date in 'GET_HEADER' (-1) **\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = good_file();
    const std::string header_length = std::to_string(f[11] * 256 + f[12]);
    c.patch(f);
    const Read r = read_bytes(f);
    EXPECT_FALSE(r.ok);
    std::string want = c.want;
    if (auto at = want.find("HL"); at != std::string::npos) want.replace(at, 2, header_length);
    EXPECT_EQ(r.messages, want);
  }
}

TEST(Reader, AcceptsDatesAfterTheEarliestAndInTheFuture) {
  for (std::time_t t : {earliest_date() + 1, std::time(nullptr) + 20 * 365 * 86400L}) {
    auto f = good_file();
    put32(f, 7, static_cast<std::uint32_t>(date_field(t)));
    const Read r = read_bytes(f);
    EXPECT_TRUE(r.ok) << r.messages;
    EXPECT_EQ(r.messages, "");
  }
}

TEST(Reader, ReadsTheDateAndCopyrightTexts) {
  // Header by hand: 20 bytes, a 4-byte date text, a 6-byte copyright text.
  std::vector<std::uint8_t> f = file_from_records(record(head(2, 1) + kOneArc), 1);
  const std::vector<std::uint8_t> rest(f.begin() + (f[11] * 256 + f[12]), f.end());
  f.resize(20);
  const std::string texts = std::string("D1\0\0", 4) + "(c) Me";
  f.insert(f.end(), texts.begin(), texts.end());
  f.insert(f.end(), rest.begin(), rest.end());
  put32(f, 0, static_cast<std::uint32_t>(f.size()));
  f[6] = 24;
  f[11] = 0;
  f[12] = 30;
  Capture messages;
  auto file = read_transducer(f, {messages.stream()});
  ASSERT_TRUE(file.has_value()) << messages.text();
  EXPECT_EQ(file->header.date_text, std::string("D1\0\0", 4));
  EXPECT_EQ(file->header.copyright, "(c) Me");
  EXPECT_EQ(file->networks.size(), 1u);
}

TEST(Reader, ReportsRecordErrors) {
  const std::string two_labels = num(2) + num(2) + num(0) + num(0) + num(0) + num(0);
  struct Case {
    const char* name;
    std::string records;
    int count;
    std::string want;
  } cases[] = {
      {"record ends early", head(2, 1) + bytes({0x70}), 1, "Unexpected end-of-file\n"},
      {"no state at loc", record(head(2, 1) + bytes({0x70, 0x05})), 1,
       "** ERROR: no state at loc in 'get_arc' (5) **\n"},
      {"illegal negative label", record(head(2, 1, 0, num(0), num(1) + num(2) + num(-2) + num(2)) + kOneArc), 1,
       "** ERROR: Illegal negative label in 'GET_ALPHABET' (-2) **\n"},
      {"illegal object type", record(head(2, 1, 0, num(1) + str("P") + num(7)) + kOneArc), 1,
       "** ERROR: Illegal object type in 'get_object' (7) **\n"},
      {"illegal sequence type", record(head(2, 1, 0, num(1) + str("P") + num(5) + num(1) + num(-2)) + kOneArc), 1,
       "** ERROR: Illegal sequence type in 'get_sequence' (-2) **\n"},
      {"illegal object type in a sequence",
       record(head(2, 1, 0, num(1) + str("P") + num(4) + num(1) + num(-1) + num(9)) + kOneArc), 1,
       "** ERROR: Illegal object type in 'get_object' (9) **\n"},
      {"illegal symbol type", record(num(2) + num(1) + num(0) + num(0) + num(1) + num(4)), 1,
       "** ERROR: Illegal symbol type in 'get_atoms' (4) **\n"},
      {"unimplemented object type", record(num(2) + num(1) + num(0) + num(0) + num(1) + num(-1) + num(5)), 1,
       "** ERROR: Unimplemented object type in 'get_atoms' (5) **\n"},
      {"arc block too short", head(1, 0, 1 << 9) + num(1) + num(10) + bytes({0, 1, 2}), 1,
       "** ERROR: Read error in 'GET_ARC_BLOCK' (0) **\n"},
      {"two epsilons", record(head(1, 0, 0, num(0), two_labels)), 1,
       "** ERROR: Two epsilons? in 'REMOVE_EPSILON' (0) **\n"},
      {"saved sigma of the wrong type", record(head(2, 1, 0, num(1) + str("SAVED-SIGMA") + num(2) + str("x")) + kOneArc),
       1, "** ERROR: Unexpected type of SAVED-SIGMA in 'RECOVER_SIGMA' (2) **\n"},
      {"table after the trailer unreadable", record(head(2, 1, 1 << 11) + kOneArc) + num(10) + "abc", 1,
       "** ERROR: Read failed.\n in 'NTT_read_table' (0) **\n"},
      {"byte block shorter than announced", num(2) + num(1) + num(0) + num(1) + str("B") + num(6) + num(50) + "xyz",
       1, "% Warning: Read error in 'GET_BYTE_BLOCK' (3)\nUnexpected end-of-file\n"},
      {"label out of range on an arc", record(head(2, 1) + bytes({0x73, 0x01})), 1,
       "** ERROR: Label out of range in 'get_arc' (3) **\n"},
      {"arc without its start bit", record(head(2, 1) + bytes({0x30, 0x01})), 1,
       "** ERROR: Bad arc in 'get_arc' (48) **\n"},
      // A symbol's NUL would end it early where it is passed on as a C text.
      {"NUL in a string symbol",
       record(num(2) + num(1) + num(0) + num(0) + num(1) + num(2) + str(std::string("ab\0c", 4)) + num(1) + num(2) +
              num(2) + num(2) + kOneArc),
       1, "** ERROR: NUL character in a symbol in 'get_atoms' (3) **\n"},
      {"NUL character symbol",
       record(num(2) + num(1) + num(0) + num(0) + num(1) + num(1) + bytes({0, 0}) + num(1) + num(2) + num(2) +
              num(2) + kOneArc),
       1, "** ERROR: NUL character in a symbol in 'get_atoms' (1) **\n"},
      {"integer symbol whose text is NUL",
       record(num(2) + num(1) + num(0) + num(0) + num(1) + num(0) + num(256) + num(1) + num(2) + num(2) + num(2) +
              kOneArc),
       1, "** ERROR: NUL character in a symbol in 'get_atoms' (1) **\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = read_bytes(file_from_records(c.records, static_cast<std::uint32_t>(c.count)));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, c.want);
  }
}

TEST(Reader, NamesTheFileInItsMessagesWhenTold) {
  const auto f = file_from_records(
      record(num(2) + num(1) + num(0) + num(0) + num(1) + num(2) + str(std::string("a\0", 2)) + num(1) + num(2) +
             num(2) + num(2) + kOneArc),
      1);
  Capture messages;
  EXPECT_FALSE(read_transducer(f, {messages.stream(), false, "lmeu.fst"}).has_value());
  EXPECT_EQ(messages.text(), "lmeu.fst: ** ERROR: NUL character in a symbol in 'get_atoms' (2) **\n");

  Capture cut;
  EXPECT_FALSE(read_transducer(std::vector<std::uint8_t>(f.begin(), f.begin() + 10), {cut.stream(), false, "x.fst"}));
  EXPECT_EQ(cut.text(), "x.fst: Unexpected end-of-file\n");
}

TEST(Reader, ReplacesRecordsThatFailACountAndReadsOn) {
  struct Case {
    const char* name;
    std::string first;
    std::string want;
  } cases[] = {
      {"byte count", record(head(2, 1) + kOneArc, 30),
       "% Warning: byte count mismatch in 'network_from_stream' (" +
           std::to_string(30 - static_cast<long long>(record(head(2, 1) + kOneArc).size())) + ")\n"},
      {"arc count", record(head(2, 3) + kOneArc), "% Warning: arc count mismatch in 'GET_ARCS_AND_STATES' (2)\n"},
      {"state count", record(head(5, 1) + kOneArc), "% Warning: state count mismatch in 'GET_ARCS_AND_STATES' (3)\n"},
      {"more arcs than recorded", record(head(3, 1) + kSplitArcs),
       "% Warning: arc count mismatch in 'GET_ARCS_AND_STATES' (-2)\n"},
      {"both counts", record(head(4, 2) + kOneArc),
       "% Warning: arc count mismatch in 'GET_ARCS_AND_STATES' (1)\n"
       "% Warning: state count mismatch in 'GET_ARCS_AND_STATES' (2)\n"},
      {"state table", record(head(1000000, 1) + kOneArc), "Read failed. Not enough memory for 1000000 states.\n"},
      // A count of 0 or less reads no arc, and the 0 arcs read differ from -3.
      {"negative arc count", record(head(1, -3, 1 << 8)), "% Warning: arc count mismatch in 'GET_ARCS_AND_STATES' (-3)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string second = record(head(2, 1) + kOneArc);
    Capture messages;
    auto file = read_transducer(file_from_records(c.first + second, 2), {messages.stream()});
    ASSERT_TRUE(file.has_value()) << messages.text();
    EXPECT_EQ(messages.text(), c.want);
    ASSERT_EQ(file->networks.size(), 2u);
    // The first is empty: one non-final state, no arcs, no labels.
    EXPECT_EQ(to_att(describe(file->networks[0])), "");
    EXPECT_TRUE(file->networks[0].labels.empty());
    EXPECT_EQ(to_att(describe(file->networks[1])), "0\t1\ta\ta\n1\n");
  }
}

TEST(Reader, GathersTheArcsOfAStateSplitByTheStatesItMade) {
  Capture messages;
  auto file = read_transducer(file_from_records(record(head(3, 3) + kSplitArcs), 1), {messages.stream()});
  ASSERT_TRUE(file.has_value()) << messages.text();
  EXPECT_EQ(messages.text(), "");
  ASSERT_EQ(file->networks.size(), 1u);
  EXPECT_EQ(file->networks[0].first_arc, (std::vector<std::uint32_t>{0, 2, 3, 3}));
  EXPECT_EQ(to_att(describe(file->networks[0])), "0\t1\ta\ta\n0\t1\ta\ta\n1\t2\ta\ta\n2\n");
}

// A network of thousands of states written depth first, with states split
// by the states they make, stacks thousands deep, labels of one and two bytes
// and targets of one to three.  Each arc is read into its state's place
// whether the reader keeps it in a word of 32 bits (few labels) or decodes it
// again from the file (so many labels that a label and a state number do not
// fit in one word).
TEST(Reader, PlacesTheArcsOfALargeNetworkWhateverItsAlphabet) {
  constexpr std::uint32_t kStates = 9000;
  std::mt19937 rng(7);
  std::vector<std::vector<Arc>> by_state(1);
  std::vector<std::uint8_t> final_marks(1, 0);
  std::string arcs;
  std::size_t arc_count = 0;
  struct Open {
    std::uint32_t state;
    int left;  // arcs still to write
  };
  std::vector<Open> open{{0, 5}};
  while (!open.empty()) {
    const std::uint32_t from = open.back().state;
    const bool last = --open.back().left == 0;
    if (last) open.pop_back();
    const auto label = static_cast<std::uint32_t>(rng() % 20);
    const auto made = static_cast<std::uint32_t>(by_state.size());
    const bool room = made < kStates;
    const bool opens = room && rng() % 4 != 0;
    const bool forward = !opens && room && rng() % 4 == 0;
    const std::uint32_t target = opens || forward ? made : static_cast<std::uint32_t>(rng() % made);
    const bool final = (opens || forward) && rng() % 3 == 0;
    format::append_groups(arcs, label, format::kArcFirstLabelBits,
                          static_cast<std::uint8_t>(format::kArcStart | (last ? format::kArcLast : 0) |
                                                    (final ? format::kArcFinal : 0)),
                          format::kArcMore);
    if (!opens) format::append_number(arcs, target, false);
    if (opens || forward) {
      by_state.emplace_back();
      final_marks.push_back(final ? 1 : 0);
    }
    by_state[from].push_back({label, target});
    ++arc_count;
    if (opens) open.push_back({target, 1 + static_cast<int>(rng() % 4)});
  }
  ASSERT_GT(by_state.size(), 8192u);  // targets of three bytes
  std::vector<std::uint32_t> want_first{0};
  std::vector<Arc> want_arcs;
  for (const auto& state_arcs : by_state) {
    want_arcs.insert(want_arcs.end(), state_arcs.begin(), state_arcs.end());
    want_first.push_back(static_cast<std::uint32_t>(want_arcs.size()));
  }

  struct Case {
    const char* name;
    long long labels;
    std::string label;  // each label, arity 1
  } cases[] = {
      {"20 labels", 20, num(2)},
      {"2^17 labels", 1 << 17, num(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string labels = num(c.labels) + num(1);
    for (long long i = 0; i < c.labels; ++i) labels += c.label;
    const std::string body = head(static_cast<long long>(by_state.size()), static_cast<long long>(arc_count), 0,
                                  num(0), labels) +
                             arcs;
    Capture messages;
    auto file = read_transducer(file_from_records(record(body), 1), {messages.stream()});
    ASSERT_TRUE(file.has_value()) << messages.text();
    EXPECT_EQ(messages.text(), "");
    const Network& n = file->networks[0];
    EXPECT_EQ(n.first_arc, want_first);
    EXPECT_EQ(n.final, final_marks);
    ASSERT_EQ(n.arcs.size(), want_arcs.size());
    for (std::size_t a = 0; a < want_arcs.size(); ++a) {
      ASSERT_EQ(n.arcs[a].label, want_arcs[a].label) << "arc " << a;
      ASSERT_EQ(n.arcs[a].target, want_arcs[a].target) << "arc " << a;
    }
  }
}

// Tables sized from the record's counts must grow when the arcs hold more:
// a chain far deeper than any first guess, read once with its true counts and
// once with counts of one state and one arc.
TEST(Reader, ReadsNetworksLargerThanTheirRecordedCounts) {
  constexpr int kStates = 300;
  // State i makes state i + 1 with its first arc, whose arcs follow at once;
  // its second, last arc goes back to state 0.  The deepest state is final.
  std::string arcs;
  for (int i = 0; i + 1 < kStates; ++i) arcs += bytes({i + 2 == kStates ? 0x50 : 0x40});
  arcs += bytes({0x60, 0x00});
  for (int i = 0; i + 1 < kStates; ++i) arcs += bytes({0x60, 0x00});
  std::string want;
  for (int i = 0; i + 1 < kStates; ++i)
    want += std::to_string(i) + "\t" + std::to_string(i + 1) + "\ta\ta\n" + std::to_string(i) + "\t0\ta\ta\n";
  want += std::to_string(kStates - 1) + "\t0\ta\ta\n" + std::to_string(kStates - 1) + "\n";

  struct Case {
    const char* name;
    long long states, arcs;
    std::string messages;
  } cases[] = {
      {"true counts", kStates, 2 * kStates - 1, ""},
      {"counts of one", 1, 1,
       "% Warning: arc count mismatch in 'GET_ARCS_AND_STATES' (" + std::to_string(2 - 2 * kStates) + ")\n" +
           "% Warning: state count mismatch in 'GET_ARCS_AND_STATES' (" + std::to_string(1 - kStates) + ")\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capture messages;
    auto file = read_transducer(file_from_records(record(head(c.states, c.arcs) + arcs) + record(head(2, 1) + kOneArc), 2),
                                {messages.stream()});
    ASSERT_TRUE(file.has_value()) << messages.text();
    EXPECT_EQ(messages.text(), c.messages);
    ASSERT_EQ(file->networks.size(), 2u);
    EXPECT_EQ(to_att(describe(file->networks[0])), c.messages.empty() ? want : "");
    EXPECT_EQ(to_att(describe(file->networks[1])), "0\t1\ta\ta\n1\n");
  }
}

// An arc reads the same however many bytes of the file follow it: near the
// end every byte is checked against it, elsewhere short arcs are decoded
// without; numbers in more bytes than usual (leading zero groups) and every
// fault on an arc must come out alike both ways.
TEST(Reader, DecodesAnArcAlikeAtTheEndOfTheFileAndBeforeMore) {
  struct Case {
    const char* name;
    std::string arc;  // 0 -a-> 1, 1 final, in various encodings
    std::string want;
  } cases[] = {
      {"one byte each", bytes({0x70, 0x01}), ""},
      {"label in two bytes", bytes({0xF0, 0x00, 0x01}), ""},
      {"label in three bytes", bytes({0xF0, 0x80, 0x00, 0x01}), ""},
      {"target in three bytes", bytes({0x70, 0x80, 0x80, 0x01}), ""},
      {"target in four bytes", bytes({0x70, 0x80, 0x80, 0x80, 0x01}), ""},
      {"long label and long target", bytes({0xF0, 0x80, 0x80, 0x00, 0x80, 0x80, 0x80, 0x80, 0x01}), ""},
      {"no start bit", bytes({0x30, 0x01}), "** ERROR: Bad arc in 'get_arc' (48) **\n"},
      {"label out of range", bytes({0xF0, 0x05, 0x01}), "** ERROR: Label out of range in 'get_arc' (5) **\n"},
      {"label out of range, three bytes", bytes({0xF0, 0x80, 0x05, 0x01}),
       "** ERROR: Label out of range in 'get_arc' (5) **\n"},
      {"no state at a three-byte number", bytes({0x70, 0x80, 0x80, 0x09}),
       "** ERROR: no state at loc in 'get_arc' (9) **\n"},
      {"no state at a four-byte number", bytes({0x70, 0x80, 0x80, 0x80, 0x09}),
       "** ERROR: no state at loc in 'get_arc' (9) **\n"},
  };
  for (const Case& c : cases) {
    for (const bool more_follows : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (more_follows ? ", another record after it" : ", at the end"));
      std::string records = record(head(2, 1) + c.arc);
      if (more_follows) records += record(head(2, 1) + kOneArc);
      Capture messages;
      auto file = read_transducer(file_from_records(records, more_follows ? 2 : 1), {messages.stream()});
      EXPECT_EQ(messages.text(), c.want);
      if (!c.want.empty()) {
        EXPECT_FALSE(file.has_value());
        continue;
      }
      ASSERT_TRUE(file.has_value());
      ASSERT_EQ(file->networks.size(), more_follows ? 2u : 1u);
      EXPECT_EQ(to_att(describe(file->networks[0])), "0\t1\ta\ta\n1\n");
    }
  }
}

TEST(Reader, StopsAtARecordWithoutStates) {
  Capture messages;
  const std::string good = record(head(2, 1) + kOneArc);
  auto file = read_transducer(file_from_records(good + num(0) + good, 3), {messages.stream()});
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(messages.text(), "% Warning: fewer than 1 state expected! in 'NETWORK_FROM_STREAM' (0)\n");
  EXPECT_TRUE(file->stopped_early);
  EXPECT_EQ(file->networks.size(), 1u);

  // Loading for lookup gives nothing then, as for a file of no networks.
  Kit k;
  Capture lookup_messages;
  k.set_streams(lookup_messages.stream(), lookup_messages.stream());
  EXPECT_EQ(k.load_for_lookup(file_from_records(good + num(0), 2)), nullptr);
  EXPECT_EQ(k.load_for_lookup(file_from_records("", 0)), nullptr);
  EXPECT_EQ(lookup_messages.text(), "% Warning: fewer than 1 state expected! in 'NETWORK_FROM_STREAM' (0)\n");
}

TEST(Reader, ReadsLabelsOfEveryArity) {
  // One label of the atom "a" (local number 2) with the components given.  A
  // label is one symbol when all of its components are equal and not -1;
  // otherwise its first two components are the upper and the lower side.
  struct Case {
    const char* name;
    int arity;
    std::vector<long long> components;
    std::string want;  // the label, "upper:lower" for a pair, or the error
  } cases[] = {
      {"arity 1", 1, {2}, "a"},
      {"arity 2, equal", 2, {2, 2}, "a"},
      {"arity 2, OTHER", 2, {-1, -1}, "**OTHER**:**OTHER**"},
      {"arity 3, all equal", 3, {2, 2, 2}, "a"},
      {"arity 3, the third differs", 3, {2, 2, 0}, "a:a"},
      {"arity 3, upper and lower differ", 3, {2, 0, 2}, "a:**EPSILON**"},
      {"arity 3, a bad third component", 3, {2, 2, -2}, "** ERROR: Illegal negative label in 'GET_ALPHABET' (-2) **\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string labels = num(1) + num(c.arity);
    for (long long v : c.components) labels += num(v);
    Capture messages;
    auto file = read_transducer(file_from_records(record(head(2, 1, 0, num(0), labels) + kOneArc), 1),
                                {messages.stream()});
    if (c.want.starts_with("** ERROR")) {
      EXPECT_FALSE(file.has_value());
      EXPECT_EQ(messages.text(), c.want);
      continue;
    }
    ASSERT_TRUE(file.has_value()) << messages.text();
    const std::vector<Label>& got = file->networks[0].labels;
    ASSERT_EQ(got.size(), 1u);
    const std::string text =
        got[0].pair ? symbols().text(got[0].upper) + ":" + symbols().text(got[0].lower) : symbols().text(got[0].upper);
    EXPECT_EQ(text, c.want);
  }
}

TEST(Reader, BuildsStatesDepthFirst) {
  // 0 -a-> 1 (new, by the bit-6 marker; last arc of 0), 1 -a-> 2 (forward
  // number, final, no arcs), 1 -a-> 0 (back, last of 1).
  const std::string arcs = bytes({0x60, 0x40 | 0x10, 0x02, 0x60, 0x00});
  Capture messages;
  auto file = read_transducer(file_from_records(record(head(3, 3) + arcs), 1), {messages.stream()});
  ASSERT_TRUE(file.has_value()) << messages.text();
  EXPECT_EQ(messages.text(), "");
  EXPECT_EQ(to_att(describe(file->networks[0])), "0\t1\ta\ta\n1\t2\ta\ta\n1\t0\ta\ta\n2\n");
}

TEST(Describe, RefusesCompactedStatesThatOverlap) {
  // Kind 2 by hand: n arcs "a", none marked last, each leading to the
  // next.  Every state's arcs then run on to the end of the block, so a
  // walk that follows them all reads n * n / 2 arcs out of 3n bytes.
  const int n = 3000;
  Network chain;
  chain.compacted = true;
  chain.flags = format::kFlagCompacted;
  chain.atoms = {symbols().intern(AtomKind::kString, raw_from_text("a"))};
  chain.labels = {single_label(chain.atoms[0])};
  chain.block = {2};
  chain.start_offset = 1;
  for (int i = 0; i < n; ++i) {
    const std::size_t p = chain.block.size() + 1;  // where the offset starts
    const auto target = static_cast<std::uint32_t>(p + 2);
    const format::OffsetShifts s = format::offset_shifts(2, p);
    chain.block.push_back(0x00);
    for (int k = 0; k < s.width; ++k) chain.block.push_back(static_cast<std::uint8_t>(target >> s.shift[k]));
  }
  std::string error;
  const NetworkDescription d = describe(chain, &error);
  EXPECT_EQ(error, "the states of the arc block overlap");
  EXPECT_LE(d.arcs.size(), chain.block.size());

  // A block as the writer makes it is described in full.
  auto file = read_transducer(file_of({net("0 1 a\n0 2 b\n1 2 a\n2 0 c\n2\n")}, Layout::kCompact2), {});
  ASSERT_TRUE(file.has_value());
  error.clear();
  EXPECT_EQ(to_att(describe(file->networks[0], &error)), "0\t1\ta\ta\n0\t2\tb\tb\n1\t2\ta\ta\n2\t0\tc\tc\n2\n");
  EXPECT_EQ(error, "");
}

TEST(Reader, KeepsPropertiesAndRestoresTheSymbolSet) {
  const std::string nested = num(5) + num(3) + num(-1) + num(4) + num(1) + num(2) + str("x") + num(0) + num(-3) +
                             num(6) + num(3) + bytes({1, 2, 3});
  const std::string sigma = num(5) + num(2) + num(2) + str("a") + str("zz");
  const std::string props = num(3) + str("DEEP") + nested + str("SAVED-SIGMA") + sigma + str("NIL") + num(3) +
                            str("LISP") + str("NIL");
  Capture messages;
  auto file = read_transducer(file_from_records(record(head(2, 1, 0, props) + kOneArc), 1), {messages.stream()});
  ASSERT_TRUE(file.has_value()) << messages.text();
  const Network& n = file->networks[0];
  ASSERT_EQ(n.properties.size(), 2u);  // SAVED-SIGMA is used up
  EXPECT_EQ(object_text(n.properties[0].value), "((\"x\") -3 #<3 bytes>)");
  EXPECT_EQ(object_text(n.properties[1].value), "LISP::NIL");
  ASSERT_EQ(n.sigma.size(), 2u);
  EXPECT_EQ(symbols().text(n.sigma[0]), "a");
  EXPECT_EQ(symbols().text(n.sigma[1]), "zz");
}

TEST(Reader, SurvivesDeepNesting) {
  // Nested one-element sequences, far deeper than a call stack could
  // follow: read without recursion, then the file ends.
  std::string deep = num(1) + str("P");
  for (int i = 0; i < 200000; ++i) deep += num(4) + num(1) + num(-1);
  deep += num(0) + num(0);
  const Read r = read_bytes(file_from_records(num(1) + num(0) + num(0) + deep, 1));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.messages, "Unexpected end-of-file\n");
}

}  // namespace
}  // namespace vastrel::fst
