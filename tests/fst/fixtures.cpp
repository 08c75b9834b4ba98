/*
 * Builds the inputs the lookup tests load. net parses AT&T-style lines into a NetworkDescription,
 * with atoms and labels numbered by first use and arcs grouped by source state. file_of runs the
 * writer over such descriptions, and num, str, record and file_from_records put hand-made file
 * bytes behind a header taken from the writer. Capture gathers in memory what the kit writes to a
 * FILE*. random_att_lines draws lines from the caller's seeded generator, so a fixed seed and
 * fixed label and more_arcs functions repeat the same networks.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "fst/format.h"

namespace vastrel::fst::testing {

NetworkDescription net(std::string_view lines) {
  NetworkDescription d;
  // Maps each name to its atom number, so a name used again reuses its atom.
  std::map<std::string, int> atom;
  // Keyed by the (upper, lower) pair, so each distinct pair becomes one label however many arcs
  // carry it.
  std::map<std::pair<int, int>, std::uint32_t> label;
  struct Line {
    std::uint32_t from, to, label;
  };
  std::vector<Line> arcs;
  std::vector<std::uint32_t> finals;
  // Starts at 1, so empty text still gives a network with the start state 0.
  std::uint32_t states = 1;

  auto atom_of = [&](const std::string& name, bool pair) -> int {
    if (name == "0") return kEpsilonAtom;
    // Inside a pair "?" yields -1 rather than kOtherAtom, so "?:x" and a lone "?" make different
    // labels.
    if (name == "?") return pair ? -1 : kOtherAtom;
    auto it = atom.find(name);
    if (it != atom.end()) return it->second;
    d.atoms.push_back(name);
    // The number is the atom count after the push plus one: the first new name gets 2, the second
    // 3.
    return atom[name] = static_cast<int>(d.atoms.size()) + 1;
  };

  std::istringstream in{std::string(lines)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    // std::stoul throws on a first word that is not a number, ending the test with an exception.
    const auto from = static_cast<std::uint32_t>(std::stoul(w[0]));
    states = std::max(states, from + 1);
    if (w.size() == 1) {
      finals.push_back(from);
      continue;
    }
    const auto to = static_cast<std::uint32_t>(std::stoul(w[1]));
    states = std::max(states, to + 1);
    const std::string& sym = w[2];
    // A colon is only looked for in names longer than one character, so ":" alone is a plain
    // symbol; the split is at the first colon, so "a:b:c" has upper "a" and lower "b:c".
    const auto colon = sym.size() > 1 ? sym.find(':') : std::string::npos;
    int upper, lower;
    if (colon == std::string::npos) {
      upper = lower = atom_of(sym, false);
    } else {
      upper = atom_of(sym.substr(0, colon), true);
      lower = atom_of(sym.substr(colon + 1), true);
    }
    // emplace keeps an existing entry, so a repeated pair reuses its index and a new pair takes
    // the next index, the current label count.
    auto [it, fresh] = label.emplace(std::make_pair(upper, lower), static_cast<std::uint32_t>(d.labels.size()));
    if (fresh) d.labels.push_back({upper, lower});
    arcs.push_back({from, to, it->second});
  }
  d.final.assign(states, 0);
  for (auto s : finals) d.final[s] = 1;
  // Counting sort by source state: first_arc[s + 1] first counts the arcs of s and the prefix sums
  // then turn counts into start indexes. Arcs from 0, 1, 0 in two states give counts {0, 2, 1} and
  // starts {0, 2, 3}.
  d.first_arc.assign(states + 1, 0);
  for (const auto& a : arcs) ++d.first_arc[a.from + 1];
  for (std::size_t s = 1; s <= states; ++s) d.first_arc[s] += d.first_arc[s - 1];
  d.arcs.resize(arcs.size());
  std::vector<std::uint32_t> next(d.first_arc.begin(), d.first_arc.end() - 1);
  // Arcs are placed in input order within their state, so the file order of each state's arcs is
  // kept.
  for (const auto& a : arcs) d.arcs[next[a.from]++] = {a.label, a.to};
  return d;
}

std::vector<std::uint8_t> file_of(const std::vector<NetworkDescription>& networks, Layout layout) {
  std::ostringstream out;
  std::string error;
  // A failed write records a test failure but still returns whatever bytes were written.
  EXPECT_TRUE(write_transducer_file(out, networks, layout, &error)) << error;
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

std::string num(long long v) {
  std::string out;
  format::append_signed(out, v);
  return out;
}

std::string str(std::string_view s) {
  std::string out = num(static_cast<long long>(s.size()));
  for (char c : s) {
    // Each character takes two bytes, a zero and then the character: "ab" is num(2) followed by 0,
    // 'a', 0, 'b'.
    out.push_back('\0');
    out.push_back(c);
  }
  return out;
}

std::string record(const std::string& body, long long trailer) {
  if (trailer >= 0) {
    std::string t;
    format::append_number(t, static_cast<std::uint64_t>(trailer), false);
    return body + t;
  }
  // The trailer must hold the record's whole length including itself, so total starts at one
  // trailer byte and grows until the encoded size of total equals the room left after the body;
  // for a 10-byte body whose length 11 encodes in one byte, the trailer is 11.
  std::uint64_t total = body.size() + 1;
  while (format::number_size(total) != total - body.size()) ++total;
  std::string t;
  format::append_number(t, total, false);
  return body + t;
}

std::vector<std::uint8_t> file_from_records(const std::string& records, std::uint32_t network_count) {
  // Take a valid header from the writer and put the records behind it.
  std::vector<std::uint8_t> file = file_of({});
  file.insert(file.end(), records.begin(), records.end());
  const auto length = static_cast<std::uint32_t>(file.size());
  // The first four bytes are set to the file's full length, most significant byte first: a length
  // of 0x012345 gives 00 01 23 45.
  for (int i = 0; i < 4; ++i) file[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  // Bytes 13 to 15 take the low 24 bits of network_count, most significant first.
  file[13] = static_cast<std::uint8_t>(network_count >> 16);
  file[14] = static_cast<std::uint8_t>(network_count >> 8);
  file[15] = static_cast<std::uint8_t>(network_count);
  return file;
}

// open_memstream writes into a growing buffer whose address and size it updates in buffer_ and
// size_ on flush and close.
Capture::Capture() { file_ = open_memstream(&buffer_, &size_); }
Capture::~Capture() {
  // The stream is closed before the buffer is freed, since closing can still update buffer_.
  if (file_) std::fclose(file_);
  std::free(buffer_);
}
std::string Capture::text() {
  // The flush brings buffer_ and size_ up to date; each call returns everything written so far,
  // not just the new text.
  std::fflush(file_);
  return std::string(buffer_, size_);
}

std::string random_att_lines(std::mt19937& rng, int min_states, int max_states, bool acyclic,
                             const std::function<std::string()>& label, const std::function<int()>& more_arcs) {
  // The state count is drawn first, so it uses the first draws of the caller's generator.
  const int states = std::uniform_int_distribution<int>(min_states, max_states)(rng);
  std::vector<std::string> arcs(static_cast<std::size_t>(states));
  auto add = [&](int from, int to) {
    arcs[static_cast<std::size_t>(from)] += std::to_string(from) + " " + std::to_string(to) + " " + label() + "\n";
  };
  // Each state from 1 on gets one arc from a random lower state, so every state is reachable from
  // 0 and these arcs never break acyclic.
  for (int s = 1; s < states; ++s) add(std::uniform_int_distribution<int>(0, s - 1)(rng), s);
  for (int s = 0; s < states; ++s) {
    // more_arcs() is called for every state, also the last one of an acyclic network, which then
    // adds nothing since no higher state exists.
    const int more = more_arcs();
    for (int i = 0; i < more; ++i) {
      if (acyclic && s + 1 == states) break;
      // Acyclic targets lie strictly above s; otherwise any state, s itself included, so loops and
      // cycles can occur.
      add(s, acyclic ? std::uniform_int_distribution<int>(s + 1, states - 1)(rng) : static_cast<int>(rng() % states));
    }
  }
  std::string lines;
  for (int s = 0; s < states; ++s) {
    lines += arcs[static_cast<std::size_t>(s)];
    // Each state has a one in three chance to be final; its final line follows its arcs.
    if (rng() % 3 == 0) lines += std::to_string(s) + "\n";
  }
  return lines;
}

}  // namespace vastrel::fst::testing
