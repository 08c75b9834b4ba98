// The text syntax of a pair line: "upper TAB lower", each side a string of
// symbols.  A byte stands for itself; "{name}" is one symbol named `name`;
// "\{", "\}" and "\\" are the literal characters.  Bytes are Windows-1252
// and are taken as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolmeda::fstc {

// Names the lookup gives a meaning of its own; the input cannot use them.
inline constexpr std::string_view kEpsilonName = "**EPSILON**";
inline constexpr std::string_view kOtherName = "**OTHER**";

// The symbols of one side, in buffers that are reused from line to line:
// the names lie back to back in `bytes`, symbol i ends at ends[i].
struct SymbolList {
  std::string bytes;
  std::vector<std::uint32_t> ends;

  void clear() {
    bytes.clear();
    ends.clear();
  }
  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(begin, ends[i] - begin);
  }
};

// Cuts one side into symbols (appended to *out).  Returns false with the
// reason in *error when the side is malformed.
bool parse_side(std::string_view side, SymbolList* out, std::string* error);

// Cuts one line (without its "\n"; a final "\r" is dropped) into its two
// sides.  Returns false with the reason in *error; *upper and *lower are then
// unspecified.
bool parse_pair_line(std::string_view line, SymbolList* upper, SymbolList* lower,
                     std::string* error);

}  // namespace tolmeda::fstc
