#include "cli/headword_search.h"

#include <algorithm>
#include <tuple>

#include "addin/core/letter_code.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace tolmeda::cli {
namespace {

struct Fold {
  char32_t letter;  // a small letter of Windows-1252
  std::string_view folded;
};

// The small letters of Windows-1252 that fold to something else.
constexpr Fold kFolds[] = {
    {U'\u00E0', "a"}, {U'\u00E1', "a"}, {U'\u00E2', "a"}, {U'\u00E3', "a"}, {U'\u00E4', "a"}, {U'\u00E5', "a"},
    {U'\u00E6', "ae"}, {U'\u00E7', "c"}, {U'\u00E8', "e"}, {U'\u00E9', "e"}, {U'\u00EA', "e"}, {U'\u00EB', "e"},
    {U'\u00EC', "i"}, {U'\u00ED', "i"}, {U'\u00EE', "i"}, {U'\u00EF', "i"}, {U'\u00F1', "n"}, {U'\u00F2', "o"},
    {U'\u00F3', "o"}, {U'\u00F4', "o"}, {U'\u00F5', "o"}, {U'\u00F6', "o"}, {U'\u00F8', "o"}, {U'\u0153', "oe"},
    {U'\u0161', "s"}, {U'\u00F9', "u"}, {U'\u00FA', "u"}, {U'\u00FB', "u"}, {U'\u00FC', "u"}, {U'\u00FD', "y"},
    {U'\u00FF', "y"}, {U'\u017E', "z"},
};

void append_folded(char32_t cp, std::string& out) {
  const char32_t small = platform::to_lower(cp);
  for (const Fold& f : kFolds) {
    if (f.letter == small) {
      out += f.folded;
      return;
    }
  }
  platform::append_utf8(out, small);
}

std::string utf8_of(char32_t cp) {
  std::string s;
  platform::append_utf8(s, cp);
  return s;
}

// How a key spells `letter`: its letter code in Windows-1252, or nothing when
// the code page has no such character.
bool key_spelling(const std::string& letter, std::string* spelling) {
  const std::string coded = quorvane::core::encode_word(letter);
  *spelling = platform::cp1252_from_utf8(coded);
  return platform::utf8_from_cp1252(*spelling) == coded;
}

// One way a key can go on: its bytes, and how much of the folded prefix
// (bytes) they stand for.
struct Step {
  std::string bytes;
  std::size_t consumed;
};

// Every spelling of a letter, small and capital, whose folded form starts the
// rest of the folded prefix (or, for a letter that folds to two, is the one
// letter left of it).
std::vector<Step> steps(std::string_view rest) {
  std::vector<Step> out;
  const auto add = [&](char32_t small, std::size_t consumed) {
    const char32_t capital = platform::to_upper(small);
    const std::size_t spellings = capital == small ? 1 : 2;  // one for a character without a capital
    const char32_t letters[] = {small, capital};
    for (std::size_t i = 0; i < spellings; ++i) {
      const char32_t letter = letters[i];
      std::string spelling;
      if (!key_spelling(utf8_of(letter), &spelling)) continue;
      if (std::none_of(out.begin(), out.end(), [&](const Step& s) { return s.bytes == spelling; })) {
        out.push_back({spelling, consumed});
      }
    }
  };
  platform::Utf8Reader reader(rest);
  const char32_t first = reader.next();
  add(first, reader.position());
  for (const Fold& f : kFolds) {
    if (rest.starts_with(f.folded)) {
      add(f.letter, f.folded.size());
    } else if (f.folded.size() > 1 && rest == f.folded.substr(0, rest.size())) {
      add(f.letter, rest.size());  // the prefix ends inside the letter's folded form
    }
  }
  return out;
}

}  // namespace

std::string fold_headword(std::string_view utf8) {
  std::string out;
  for (platform::Utf8Reader r(utf8); !r.done();) {
    const std::size_t start = r.position();
    const char32_t cp = r.next();
    if (cp == platform::kInvalidCodePoint) {
      out.append(utf8.substr(start, r.position() - start));
    } else {
      append_folded(cp, out);
    }
  }
  return out;
}

std::vector<EntryRange> find_prefix_ranges(std::string_view prefix, const KeyPrefixSearch& search) {
  const std::string folded = fold_headword(prefix);
  std::vector<EntryRange> found;
  struct Pending {
    std::string key_prefix;
    std::size_t done;  // bytes of `folded` spelt by key_prefix
  };
  std::vector<Pending> stack{{"", 0}};
  while (!stack.empty()) {
    Pending p = std::move(stack.back());
    stack.pop_back();
    if (p.done == folded.size()) {
      const EntryRange range = search(p.key_prefix);
      if (range.count > 0) found.push_back(range);
      continue;
    }
    for (Step& step : steps(std::string_view(folded).substr(p.done))) {
      std::string longer = p.key_prefix + step.bytes;
      // Only spellings that some key starts with are carried further.
      if (search(longer).count == 0) continue;
      stack.push_back({std::move(longer), p.done + step.consumed});
    }
  }
  // Spellings are distinct codes, so their ranges should not overlap; should
  // two ever do, an entry is still listed once.
  std::sort(found.begin(), found.end(), [](const EntryRange& a, const EntryRange& b) { return a.first < b.first; });
  std::vector<EntryRange> merged;
  for (const EntryRange& r : found) {
    if (!merged.empty() && r.first <= merged.back().first + merged.back().count) {
      const std::size_t end = std::max(merged.back().first + merged.back().count, r.first + r.count);
      merged.back().count = end - merged.back().first;
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

Headword make_headword(std::string_view key, std::string_view headword_cp1252) {
  Headword h{std::string(key), std::string(headword_cp1252), platform::utf8_from_cp1252(headword_cp1252), {}};
  h.folded = fold_headword(h.headword);
  return h;
}

bool dictionary_order(const Headword& a, const Headword& b) {
  // std::string compares its bytes as unsigned numbers.
  return std::tie(a.folded, a.headword_cp1252, a.key) < std::tie(b.folded, b.headword_cp1252, b.key);
}

}  // namespace tolmeda::cli
