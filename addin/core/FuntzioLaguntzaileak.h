// Shared lookup helpers: the language tests, the record lookup, and the small
// list and string clean-ups that every consultation uses.  Text is
// UTF-8; "character" means a character, not a byte.  Failures raise
// platform::RuntimeError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::core {

// True exactly for 1069.
bool is_basque(std::int32_t language);
// True exactly for the eleven French identifiers the dictionary serves (France,
// Canada, Luxembourg, Monaco and the African and Caribbean variants); Belgian
// (2060) and Swiss (4108) French are not among them.
bool is_french(std::int32_t language);

// The engine's direction code for text of a language: "1" Basque to French
// for Basque, "2" French to Basque for everything else.
std::string_view lookup_direction(std::int32_t language);

// The dictionary record of a lemma key, looked up in the direction of a text
// language (lookup_direction); the empty text when there is none.  Never
// fails: any failure below gives the empty text.
std::string translate_lemma(std::string_view lemma, std::int32_t language);

// translate_lemma, telling apart a lookup that failed because the engine
// library or one of its entry points cannot be bound.
struct LemmaLookup {
  std::string record;
  bool engine_missing = false;
};
LemmaLookup look_up_lemma(std::string_view lemma, std::int32_t language);

// Rewrites every character through the Windows-1252 code page: the right
// single quotation mark (U+2019) becomes "'", a character the code page lacks
// becomes "?".  The number of characters does not change.
void normalize_apostrophes(std::string& text);

// Whether an item equals `text` exactly.  An empty list contains nothing.
bool contains_item(std::string_view text, const std::vector<std::string>& items);

// Appends `text` unless the list already contains it.
void add_unique(std::string_view text, std::vector<std::string>& items);

// The `count` longest items, longest first; equal lengths keep their input
// order, empty items come last.  Raises RuntimeError 9 when `count` is 0 or
// larger than the list.
std::vector<std::string> order_by_length(const std::vector<std::string>& items, std::size_t count);
// The indices of all items in that order.
std::vector<std::size_t> length_order(const std::vector<std::string>& items);

// Removes one final carriage return.  Raises RuntimeError 5 on an empty text.
void strip_trailing_return(std::string& text);

// "'(Ipar.)'" to "'Ipar.'", "'(Heg.)'" to "'Heg.'", "'(GN/Ipar.)'" to
// "'GN/Ipar.'", "'(B/G)'" to "'B/G'", everywhere; bare "(Ipar.)" stays.
std::string unwrap_region_labels(std::string_view text);

// The region labels of a text by their short names ("Ipar.", "Heg.",
// "GN/Ipar.", "B/G"), in order of first appearance, each once: written
// "'(Ipar.)'" anywhere in the text and, when `bare` is set, also as a word of
// their own ("Ipar.", between spaces, commas or semicolons), as a field that
// holds labels writes them.
std::vector<std::string> region_labels(std::string_view text, bool bare = false);

// Removes every "<B>" and "<I>" (exact letter case) and nothing else.
std::string strip_markup(std::string_view text);

}  // namespace quorvane::core
