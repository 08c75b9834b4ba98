/*
 * Reads the pair line syntax into SymbolLists. parse_pair_line checks the line's shape: a trailing
 * CR is dropped, NUL bytes and other CRs are refused, and there must be exactly one TAB with both
 * sides non-empty. Only then does it clear both lists and hand each side to parse_side. parse_side
 * appends bytes and records one end offset per symbol. Each byte outside braces, plain or escaped,
 * is one symbol; the bytes between '{' and '}' become one named symbol.
 */
#include "tools/fstc/pair_syntax.h"

#include <cstdio>

namespace tolmeda::fstc {
namespace {

// A byte as it appears in a message: printable ones as themselves, the rest
// as a code.
std::string show_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Bytes of 0x80 and above are shown as they are, since the input is Windows-1252; only control
  // bytes and 0x7F become \xNN.
  if (byte >= 0x20 && byte != 0x7F) return std::string(1, c);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
  return buffer;
}

bool fail(std::string* error, std::string message) {
  *error = std::move(message);
  return false;
}

}  // namespace

bool parse_side(std::string_view side, SymbolList* out, std::string* error) {
  bool in_name = false;
  std::size_t name_begin = 0;
  for (std::size_t i = 0; i < side.size(); ++i) {
    char c = side[i];
    if (c == '{') {
      if (in_name) return fail(error, "'{' inside a symbol name (write \\{ for the character)");
      in_name = true;
      // An offset into out->bytes, not into side: escapes make the two differ, and out may already
      // hold earlier symbols.
      name_begin = out->bytes.size();
      continue;
    }
    if (c == '}') {
      if (!in_name) return fail(error, "unbalanced brace: '}' without '{' (write \\} for the character)");
      // The name is made of the bytes appended since '{', escapes already resolved: "{a\}b}" names
      // "a}b". So the reserved-name check sees the unescaped name.
      const std::string_view name = std::string_view(out->bytes).substr(name_begin);
      if (name.empty()) return fail(error, "empty symbol name \"{}\"");
      if (name == kEpsilonName || name == kOtherName) {
        return fail(error, "reserved symbol name \"{" + std::string(name) + "}\"");
      }
      in_name = false;
      // Bytes inside a name recorded no ends, so the whole name closes as one symbol. For
      // "a{xy}b", bytes is "axyb" and ends is {1, 3, 4}.
      out->ends.push_back(static_cast<std::uint32_t>(out->bytes.size()));
      continue;
    }
    if (c == '\\') {
      if (i + 1 == side.size()) return fail(error, "'\\' at the end of a side (write \\\\ for the character)");
      // The escaped byte falls through to be stored like a plain one, inside or outside a name.
      c = side[++i];
      if (c != '{' && c != '}' && c != '\\') {
        return fail(error, "unknown escape \"\\" + show_byte(c) + "\" (only \\{, \\} and \\\\ exist)");
      }
    }
    out->bytes.push_back(c);
    if (!in_name) out->ends.push_back(static_cast<std::uint32_t>(out->bytes.size()));
  }
  if (in_name) return fail(error, "unbalanced brace: '{' without '}'");
  return true;
}

bool parse_pair_line(std::string_view line, SymbolList* upper, SymbolList* lower,
                     std::string* error) {
  // Only one final CR is removed; a CR anywhere else fails in the loop below.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  for (const char c : line) {
    if (c == '\0') return fail(error, "NUL byte in the line");
    if (c == '\r') return fail(error, "carriage return inside the line");
  }
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return fail(error, "no TAB between the upper and the lower side");
  if (line.find('\t', tab + 1) != std::string_view::npos) return fail(error, "more than one TAB in the line");
  const std::string_view upper_text = line.substr(0, tab);
  const std::string_view lower_text = line.substr(tab + 1);
  if (upper_text.empty()) return fail(error, "empty upper side");
  if (lower_text.empty()) return fail(error, "empty lower side");
  // Clearing comes after the shape checks, so a shape error leaves both lists as they were. An
  // error inside a side leaves them partly filled.
  upper->clear();
  lower->clear();
  std::string reason;
  if (!parse_side(upper_text, upper, &reason)) return fail(error, "upper side: " + reason);
  if (!parse_side(lower_text, lower, &reason)) return fail(error, "lower side: " + reason);
  return true;
}

}  // namespace tolmeda::fstc
