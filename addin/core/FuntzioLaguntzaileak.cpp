/*
 * Implements the language tests, the guarded dictionary lookup and the small text and list helpers
 * that consultations share. look_up_lemma picks the lookup direction from the language and turns
 * every exception from GetTranslationRecord into an empty record; only the two binding errors set
 * engine_missing. order_by_length rests on length_order, which ranks indices by UTF-8 length.
 * unwrap_region_labels and region_labels read the same label table, whose row order is the order
 * of replacement.
 */
#include "addin/core/FuntzioLaguntzaileak.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "platform/codepage.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace quorvane::core {
namespace {

// Searched linearly by is_french, so the order of the identifiers does not change any result.
constexpr std::array<std::int32_t, 11> kFrenchLanguages = {1036, 3084,  5132,  6156,  7180, 8204,
                                                          9228, 10252, 11276, 12300, 13324};

using Pair = std::pair<std::string_view, std::string_view>;

// Region labels and their unwrapped form, in the order they are replaced.
constexpr std::array<Pair, 4> kRegionLabels = {{
    {"'(Ipar.)'", "'Ipar.'"},
    {"'(Heg.)'", "'Heg.'"},
    {"'(GN/Ipar.)'", "'GN/Ipar.'"},
    {"'(B/G)'", "'B/G'"},
}};

// Names this module as the source of every RuntimeError raised here.
constexpr char kSource[] = "FuntzioLaguntzaileak";

}  // namespace

bool is_basque(std::int32_t language) { return language == kBasqueLanguage; }

bool is_french(std::int32_t language) {
  return std::find(kFrenchLanguages.begin(), kFrenchLanguages.end(), language) != kFrenchLanguages.end();
}

// Every language other than Basque gets "2", whether it is French or not.
std::string_view lookup_direction(std::int32_t language) { return is_basque(language) ? "1" : "2"; }

LemmaLookup look_up_lemma(std::string_view lemma, std::int32_t language) {
  try {
    return {GetTranslationRecord(lemma, lookup_direction(language)), false};
  } catch (const platform::RuntimeError& e) {
    // Only file-not-found and entry-point-not-found count as a missing engine; any other
    // RuntimeError, like any other exception, gives an empty record with the flag false, which
    // callers read as "no entry".
    const bool missing =
        e.number() == platform::kErrFileNotFound || e.number() == platform::kErrEntryPointNotFound;
    return {"", missing};
  } catch (...) {
    return {"", false};
  }
}

std::string translate_lemma(std::string_view lemma, std::int32_t language) {
  return look_up_lemma(lemma, language).record;
}

void normalize_apostrophes(std::string& text) {
  // ASCII passes through the code page unchanged and holds no U+2019.
  if (platform::is_ascii(text)) return;
  // The round trip through the code page is what turns characters it lacks into "?"; only after it
  // is U+2019 replaced by "'".
  text = platform::replace_all(platform::utf8_from_cp1252(platform::cp1252_from_utf8(text)), "\u2019", "'");
}

bool contains_item(std::string_view text, const std::vector<std::string>& items) {
  return std::find(items.begin(), items.end(), text) != items.end();
}

void add_unique(std::string_view text, std::vector<std::string>& items) {
  if (!contains_item(text, items)) items.emplace_back(text);
}

// Lengths are counted once up front, so the comparator never recounts UTF-8 characters.
std::vector<std::size_t> length_order(const std::vector<std::string>& items) {
  std::vector<std::size_t> lengths(items.size());
  std::transform(items.begin(), items.end(), lengths.begin(),
                 [](const std::string& s) { return platform::utf8_length(s); });
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  // With ">" and a stable sort, equal lengths keep input order: for {"ab", "xyz", "cd"}, with
  // lengths 2, 3 and 2, the order is {1, 0, 2}.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
  return order;
}

std::vector<std::string> order_by_length(const std::vector<std::string>& items, std::size_t count) {
  // Checked before any sorting, so a bad count costs nothing and returns nothing.
  if (count == 0 || count > items.size()) {
    throw platform::RuntimeError(platform::kErrSubscriptOutOfRange, kSource, "Subscript out of range");
  }
  const std::vector<std::size_t> order = length_order(items);
  std::vector<std::string> out;
  out.reserve(count);
  // With the list above and count 2, the result is {"xyz", "ab"}.
  for (std::size_t i = 0; i < count; ++i) out.push_back(items[order[i]]);
  return out;
}

void strip_trailing_return(std::string& text) {
  // An empty text raises instead of being returned unchanged.
  if (text.empty()) {
    throw platform::RuntimeError(platform::kErrInvalidProcedureCall, kSource,
                                 "Invalid procedure call or argument");
  }
  // Only one carriage return goes: "a\r\r" becomes "a\r".
  if (text.back() == '\r') text.pop_back();
}

std::string unwrap_region_labels(std::string_view text) {
  std::string out(text);
  // Each replacement runs on the result of the one before it, in table order.
  for (const auto& [label, unwrapped] : kRegionLabels) out = platform::replace_all(out, label, unwrapped);
  return out;
}

std::vector<std::string> region_labels(std::string_view text, bool bare) {
  // Hits from every label are gathered first and then sorted by position.
  std::vector<std::pair<std::size_t, std::string_view>> found;  // position, short name
  for (const auto& [label, unwrapped] : kRegionLabels) {
    // Drops the surrounding quotes: "'Ipar.'" gives "Ipar.".
    const std::string_view name = std::string_view(unwrapped).substr(1, std::string_view(unwrapped).size() - 2);
    for (auto at = text.find(label); at != std::string_view::npos; at = text.find(label, at + 1)) {
      found.emplace_back(at, name);
    }
    if (!bare) continue;
    // The bare name also occurs inside longer labels, as "Ipar." does inside "GN/Ipar." or
    // "'(Ipar.)'"; the separator test below rejects those, since "/" and "(" are not separators.
    for (auto at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
      const auto separator = [](char c) { return c == ' ' || c == ',' || c == ';'; };
      const std::size_t end = at + name.size();
      if ((at == 0 || separator(text[at - 1])) && (end == text.size() || separator(text[end]))) {
        found.emplace_back(at, name);
      }
    }
  }
  // Two hits at the same position keep table order.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto& [at, name] : found) {
    // Keeps each name at its first appearance: with bare set, "B/G, Ipar. '(B/G)'" has hits at 0,
    // 5 and 11 and gives {"B/G", "Ipar."}.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  return names;
}

std::string strip_markup(std::string_view text) {
  // "<B>" is removed first, so the second pass also removes any "<I>" that the first pass forms:
  // "<<B>I>" becomes "".
  return platform::replace_all(platform::replace_all(text, "<B>", ""), "<I>", "");
}

}  // namespace quorvane::core
