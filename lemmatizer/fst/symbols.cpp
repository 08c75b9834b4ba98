/*
 * Interns symbol names into one process-wide table keyed by atom kind plus raw name, giving dense
 * ids in order of first interning and keeping only the character codes as each symbol's printing
 * text.
 */
#include "symbols.h"

namespace vastrel::fst {

RawName raw_from_text(std::string_view text) {
  RawName raw;
  raw.reserve(text.size() * 2);
  for (char c : text) {
    // Each character gets a zero character-set byte before it.
    raw.push_back('\0');
    raw.push_back(c);
  }
  return raw;
}

std::string text_from_raw(std::string_view raw) {
  std::string text;
  text.reserve(raw.size() / 2);
  // Takes every second byte, the codes; a trailing unpaired byte is dropped.
  for (std::size_t i = 1; i < raw.size(); i += 2) text.push_back(raw[i]);
  return text;
}

namespace {
std::string key_of(AtomKind kind, std::string_view raw) {
  std::string key;
  key.reserve(raw.size() + 1);
  // The kind byte in front keeps equal names of different kinds apart.
  key.push_back(static_cast<char>(kind));
  key.append(raw);
  return key;
}
}  // namespace

SymbolTable::SymbolTable() {
  // The table is empty here, so the special names get ids 0 upwards in list order.
  for (std::string_view name : kSpecialSymbols) intern(AtomKind::kString, raw_from_text(name));
}

SymbolId SymbolTable::intern(AtomKind kind, std::string_view raw) {
  std::string key = key_of(kind, raw);
  auto it = ids_.find(key);
  if (it != ids_.end()) return it->second;
  // A full table adds nothing.
  if (texts_.size() >= kMaxSymbols) return kNoSymbol;
  const auto id = static_cast<SymbolId>(texts_.size());
  texts_.push_back(text_from_raw(raw));
  ids_.emplace(std::move(key), id);
  return id;
}

SymbolId SymbolTable::find(AtomKind kind, std::string_view raw) const {
  auto it = ids_.find(key_of(kind, raw));
  return it == ids_.end() ? kNoSymbol : it->second;
}

SymbolTable& symbols() {
  static SymbolTable table;
  return table;
}

}  // namespace vastrel::fst
