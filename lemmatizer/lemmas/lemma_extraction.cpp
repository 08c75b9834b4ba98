#include "lemmatizer/lemmas/lemma_extraction.h"

#include <algorithm>
#include <cstring>

namespace vastrel::lemmas {
namespace {

constexpr std::string_view kPrefixTag = "AUR";
constexpr std::string_view kSuffixTag = "ATZ/";
constexpr std::string_view kVerbTag = "ADI";
constexpr std::size_t kTagLength = 4;  // three capitals and "/"

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The "/" whose tag names the word's category: the last one that does not end
// a suffix tag, or the first one when every later one does.
std::size_t category_slash(std::string_view a) {
  std::size_t chosen = a.find('/');
  for (std::size_t q = a.find('/', chosen + 1); q != std::string_view::npos; q = a.find('/', q + 1)) {
    const bool suffix = q + 1 >= kSuffixTag.size() && a.substr(q + 1 - kSuffixTag.size(), kSuffixTag.size()) == kSuffixTag;
    if (!suffix) chosen = q;
  }
  return chosen;
}

}  // namespace

int add_lemma(std::string_view text, LemmaTable& table, int n) {
  text = text.substr(0, kLemmaEntrySize - 1);
  // The lemma list joins entries with "," and a reader finds the lemma after
  // the first "/": an entry without "/" names no lemma, and one with "," (a
  // symbol's text, or a generated form) would read as two entries.
  if (text.find('/') == std::string_view::npos || text.find(',') != std::string_view::npos) return n;
  for (int i = 0; i < n; ++i) {
    if (table.entry(i) == text) return n;
  }
  if (n >= kMaxLemmas) return n;
  auto& entry = table.entries[static_cast<std::size_t>(n)];
  std::memcpy(entry.data(), text.data(), text.size());
  entry[text.size()] = '\0';
  return n + 1;
}

int LemmaExtractor::lemmas_from_analysis(FixedText<kTextCap + 1>& piece, LemmaTable& table, int n) {
  strip_trailing_plus(piece);
  const std::string_view a = piece.view();
  const auto slashes = std::count(a.begin(), a.end(), '/');
  if (slashes == 0) return n;
  if (slashes == 1) return add_lemma(a, table, n);

  // The direct lemma: the analysis, after a prefix from the tag of the
  // morpheme it precedes, cut short before its first "+".
  if (!contains(a, "-")) {
    std::string_view w = a;
    if (a.starts_with(kPrefixTag)) {
      const std::size_t second = a.find('/', a.find('/') + 1);
      w = a.substr(second - (kTagLength - 1));  // "AUR" puts the second "/" at 4 or later
    }
    const std::size_t p = w.find('+');
    bool keep = true;
    if (p != std::string_view::npos) {
      const bool verb_before_tag = w.starts_with("ADI/") && p + 4 < w.size() && w[p + 4] == '/';
      if (verb_before_tag) {
        w = w.substr(0, p);
      } else if (p > kTagLength) {
        w = w.substr(0, p - kTagLength);  // a four-character mark ends the base
      } else {
        keep = false;  // nothing of the base would be left
      }
    }
    if (keep) {
      n = add_lemma(w, table, n);
      if (n >= kMaxLemmas) return n;
    }
  }

  // The generated lemma: the category tag, then the first form generated for
  // the whole analysis.
  const std::size_t slash = category_slash(a);
  if (slash < kTagLength - 1) return n;  // no room for a tag before it
  work_.assign(a.substr(slash - (kTagLength - 1), kTagLength));
  int g = generate_forms(1, piece.view(), work_, kTagLength);

  const bool causative = contains(a, kVerbTag) && ends_with(a, "arazi");
  bool tu = false;
  bool du = false;
  if (g == 0) {
    tu = contains(a, kVerbTag) && ends_with(a, "tu");
    du = contains(a, kVerbTag) && ends_with(a, "du");
    piece.append("+");
    g = generate_forms(1, piece.view(), work_, kTagLength);
  }
  if (g > 1) {
    const std::size_t comma = work_.view().find(',');
    if (comma != std::string_view::npos) work_.truncate(comma);
    if (tu) work_.append("tu");
    if (du) work_.append("du");
  }
  if (causative && ends_with(work_.view(), "araz")) work_.append("i");
  if (g == 0) return n;
  return add_lemma(work_.view(), table, n);
}

int LemmaExtractor::lemmatize_word(std::string_view word) {
  int n = 0;
  const int c = analyse_word(1, word, analyses_);
  for_each_item(analyses_.view(), c, [&](std::string_view item) {
    piece_.assign(item);
    n = lemmas_from_analysis(piece_, table_, n);
    return n < kMaxLemmas;
  });
  return n;
}

}  // namespace vastrel::lemmas
