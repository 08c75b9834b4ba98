// Helpers for the kit's tests: small networks written down as text, files
// made by the writer, and a stream that captures the kit's messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fst/writer.h"

namespace vastrel::fst::testing {

// A network from lines in AT&T style:
//   "0 1 a"      arc from 0 to 1 labelled with the symbol a
//   "0 1 a:b"    arc labelled with the pair upper a, lower b
//   "2"          state 2 is final
// "0" is the empty symbol, "?" the OTHER symbol; inside a pair "?" is the
// OTHER component.  Atoms and labels are numbered in order of first use;
// arcs keep their order.  Write states depth first, as a reader numbers them.
NetworkDescription net(std::string_view lines);

// A random network of `min_states` to `max_states` states as AT&T lines, every
// state reachable from state 0: a tree first, then `more_arcs()` further arcs
// from each state, each labelled by `label()`; a third of the states are
// final.  `acyclic` networks only lead to higher states.
std::string random_att_lines(std::mt19937& rng, int min_states, int max_states, bool acyclic,
                             const std::function<std::string()>& label, const std::function<int()>& more_arcs);

// The bytes the writer makes of `networks`; fails the test on error.
std::vector<std::uint8_t> file_of(const std::vector<NetworkDescription>& networks,
                                  Layout layout = Layout::kStandard);

// A header for hand-made records: a valid date, no copyright.
std::vector<std::uint8_t> file_from_records(const std::string& records, std::uint32_t network_count);

// A record whose parts are given as bytes; the trailer is computed unless
// `trailer` is given.
std::string record(const std::string& body_before_trailer, long long trailer = -1);

// Numbers as the format encodes them.
std::string num(long long v);

// Strings as the format encodes them: the count, then each character as
// character set 0 and its code.
std::string str(std::string_view s);

// Captures what is written to a FILE* (open_memstream).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* stream() const { return file_; }
  std::string text();

 private:
  std::FILE* file_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vastrel::fst::testing
