// The add-in's side of the two lemmatizers: loading them with their
// transducers from the add-in's folder, releasing them, and turning a
// consulted word into its candidate items.
//
// The libraries are bound by name on first use (sibling_library_name):
// libvastrel.so (Basque) and liborvendal.so (French), each with three exports
// that take and give Windows-1252 text:
//
//   int32_t eu_hasieratu(const char* path);     0: not loaded
//   const char* eu_lema_lortu(const char* word); a lemma list, or exactly
//                                                "Ez du lema aurkitu"; the
//                                                library's buffer, copied at once
//   int32_t eu_berreskuratu(void);              1: released
//
// and the same with the prefix fr_.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::core {

inline constexpr char kBasqueLemmatizerLibrary[] = "libvastrel.so";
inline constexpr char kFrenchLemmatizerLibrary[] = "liborvendal.so";
inline constexpr char kBasqueTransducer[] = "lmeuxx06.fst";
inline constexpr char kFrenchTransducer[] = "lmfrxx06.fst";

// A lemmatizer's whole answer when it knows no lemma of a word.
inline constexpr char kNoLemmaFound[] = "Ez du lema aurkitu";
// The pseudo category of a candidate that is a word variant itself.
inline constexpr char kVariantTag[] = "EDL";
inline constexpr char kVariantItemPrefix[] = "EDL/";

inline constexpr char kBasqueLoadFailed[] = "***********ERROREA EUSKAL LEXIKOAN*************";
inline constexpr char kFrenchLoadFailed[] = "***********ERROREA FRANTSES LEXIKOAN*************";
inline constexpr char kBasqueReleaseFailed[] = "Errorea euskal lexikoa berreskuratzean";
inline constexpr char kFrenchReleaseFailed[] = "Errorea frantses lexikoa berreskuratzean";

// Loads the Basque, then the French transducer.  Each one that does not load
// (the library answers 0, or the library or its entry point cannot be bound)
// is reported in a message box; loading goes on either way.
void load_lemmatizers();

// Why the lemmatizer of `language` (Basque when is_basque holds, else
// French) did not load at the last load_lemmatizers: its library could not
// be bound, or it could not load its transducer file (named).  Empty while it
// is loaded.
std::string lemmatizer_load_failure(std::int32_t language);

// Releases the Basque, then the French lemmatizer, reporting each release
// that does not answer 1 (or cannot be called) in a message box.
void release_lemmatizers();

// One candidate item: a lemma entry of a lemmatizer's lemma list
// ("category/lemma"), or a word variant itself under the pseudo category
// "EDL".  A variant is one item whatever it holds: a "," or "/" in it is
// part of its lemma.
struct Candidate {
  std::string text;   // as the candidate list writes it: category, "/", lemma...
  std::string tag;    // the category code, the text before the first "/"
  std::string lemma;  // the lemma key: after the first "/", up to a second "/"
  bool has_lemma = false;  // false for an entry without "/", which names no lemma
  bool variant = false;    // the "EDL" item of a word variant

  friend bool operator==(const Candidate&, const Candidate&) = default;
};

// The candidate items of a lemma list as a lemmatizer writes it: entries
// joined by ",", each read as "category/lemma".  kNoLemmaFound gives none.
std::vector<Candidate> read_lemma_list(std::string_view list);

// The item of a word variant: "EDL/" and the variant.
Candidate variant_candidate(std::string_view variant);

// The longest word a consultation looks up, in characters.  Far beyond any
// word of either language (the lemmatizers' analyses stop at 200 bytes, a
// lemma at 49), it keeps a pasted text or a document of one endless "word"
// from costing time and memory in nine spellings of itself.
inline constexpr std::size_t kMaxConsultedWordLength = 200;

// The candidate items of a word (apostrophes already normalised), asking the
// Basque lemmatizer when `language` is Basque and the French one otherwise:
// for each word variant in order, the lemma entries the lemmatizer gives for
// it, then the variant's own item.  Never fails: a lemmatizer that cannot be
// called knows no lemma.  A word longer than kMaxConsultedWordLength
// characters has no candidate at all.
std::vector<Candidate> lemmatize(std::string_view word, std::int32_t language);

// The candidate items of one word variant (word_variants): the lemma
// entries the lemmatizer of `language` gives for it, then the variant's own
// item.  lemmatize is these, variant after variant.
std::vector<Candidate> lemmatize_variant(const std::string& variant, std::int32_t language);

// The candidate list text of candidate items: their texts joined by ",".
std::string candidate_list(const std::vector<Candidate>& candidates);
// The same, appended to `out`.
void append_candidate_list(const std::vector<Candidate>& candidates, std::string& out);

// candidate_list(lemmatize(word, language)).
std::string lemmatize_variants(std::string_view word, std::int32_t language);

// The word variants tried for a word, in order and without repeats, each in
// the letter code: the word; its elided form; both capitalised; and the
// elided forms of the word followed by " s", " d", " à l" (each then followed
// by "'") and " à"; and the word followed by " à".
std::vector<std::string> word_variants(std::string_view word);

// Elision stripping: the text after its first "'" (a leading "9" is kept in
// front); a text without "'" is unchanged.
std::string strip_elision(std::string_view text);

// Unbinds both libraries; the next call binds them again, from the folder
// that is current then.  For programs and tests that change the folder.
void unbind_lemmatizers();

// Loads (releases) the lemmatizer of one language only: the Basque one when
// is_basque(language) holds, else the French one, reporting a failure as
// load_lemmatizers (release_lemmatizers) does.  The add-in loads both; a
// program that consults in one language needs only that one.
void load_lemmatizer(std::int32_t language);
void release_lemmatizer(std::int32_t language);

}  // namespace quorvane::core
