// Finding the headwords that start with a prefix, whatever their letter case
// and accents, in an engine's index of keys sorted by their bytes.
//
// Keys are headwords in the dictionary's letter code (letter_code.h): "9"
// marks a capital and a digit code an accented letter, so "Été" is "94et4e"
// and sorts far from "ete".  A folded prefix is therefore spelt every way a
// key can start with it, letter by letter, and each spelling is looked up in
// the index; a spelling that no key starts with is not carried further, so
// the search stays within the keys that exist.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolmeda::cli {

// Text as headwords are compared: small letters, accents dropped ("é" is "e",
// "ñ" is "n"), "æ" and "œ" as "ae" and "oe"; other characters kept.
std::string fold_headword(std::string_view utf8);

// Entries [first, first + count) of the engine's key order.
struct EntryRange {
  std::size_t first = 0;
  std::size_t count = 0;
};

// The entries whose keys start with the given bytes (Windows-1252).
using KeyPrefixSearch = std::function<EntryRange(std::string_view key_prefix)>;

// The entries whose headword, folded, starts with `prefix` folded (UTF-8),
// as disjoint ranges in key order.  A prefix that Windows-1252 cannot spell
// matches nothing; the empty prefix matches every entry.
std::vector<EntryRange> find_prefix_ranges(std::string_view prefix, const KeyPrefixSearch& search);

struct Headword {
  std::string key;              // Windows-1252, as the engine holds it
  std::string headword_cp1252;  // as the engine holds it
  std::string headword;         // UTF-8
  std::string folded;           // fold_headword(headword)
};

Headword make_headword(std::string_view key, std::string_view headword_cp1252);

// Dictionary order: folded headwords compared first, then the headwords
// themselves as Windows-1252 bytes (so "cote" < "coté" < "côte" < "Côte"...
// within one folded form, unaccented and small letters first), then keys.
bool dictionary_order(const Headword& a, const Headword& b);

}  // namespace tolmeda::cli
