// Symbols: names interned once per process, shared by every file loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vastrel::fst {

using SymbolId = std::int16_t;

inline constexpr SymbolId kEpsilon = 0;   // "**EPSILON**", the empty symbol
inline constexpr SymbolId kOther = 1;     // "**OTHER**", any character without a symbol
inline constexpr SymbolId kNoSymbol = -1; // ends a token sequence; "not found"
inline constexpr std::size_t kMaxSymbols = 32767;  // ids are signed 16-bit

// Names interned by initialisation, in this order, so their ids are fixed.
inline constexpr std::string_view kSpecialSymbols[] = {
    "**EPSILON**", "**OTHER**", "**DUMMY_SYMBOL**", "**BOUNDARY_SYMBOL**", "*ALTCHAIN*", " ", "*"};
inline constexpr std::string_view kStarName = "*";
inline constexpr std::string_view kAnyName = "&";

// Atoms of different kinds are different symbols even with the same name.
enum class AtomKind : std::uint8_t { kInteger = 0, kCharacter = 1, kString = 2, kSymbol = 3 };

// A name as stored in files: two bytes per character, the character set
// first, then the character code.
using RawName = std::string;

// A plain single-byte text as a raw name (character set 0).
RawName raw_from_text(std::string_view text);
// The character codes of a raw name, which is how symbols print.
std::string text_from_raw(std::string_view raw);

class SymbolTable {
 public:
  // A new table holds the special symbols, in their order.
  SymbolTable();
  // The id of (kind, raw), interning it first; kNoSymbol when the table is full.
  SymbolId intern(AtomKind kind, std::string_view raw);
  // The id of (kind, raw), or kNoSymbol when it was never interned.
  SymbolId find(AtomKind kind, std::string_view raw) const;
  // The printing text of a symbol (character codes only).
  const std::string& text(SymbolId id) const { return texts_[static_cast<std::size_t>(id)]; }
  std::size_t size() const { return texts_.size(); }

 private:
  std::unordered_map<std::string, SymbolId> ids_;  // kind byte + raw name
  std::vector<std::string> texts_;
};

// The process-wide symbol table, created with the special symbols on first
// use, so that no symbol can take their ids.
SymbolTable& symbols();

}  // namespace vastrel::fst
