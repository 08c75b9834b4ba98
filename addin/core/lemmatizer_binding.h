// The add-in's side of the two lemmatizers: loading them with their
// transducers from the add-in's folder, releasing them, and turning a
// consulted word into its candidate list.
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
inline constexpr char kVariantItemPrefix[] = "EDL/";

inline constexpr char kLemmatizerMessageTitle[] = "Tolmeda EU/FR Hiztegia";
inline constexpr char kBasqueLoadFailed[] = "***********ERROREA EUSKAL LEXIKOAN*************";
inline constexpr char kFrenchLoadFailed[] = "***********ERROREA FRANTSES LEXIKOAN*************";
inline constexpr char kBasqueReleaseFailed[] = "Errorea euskal lexikoa berreskuratzean";
inline constexpr char kFrenchReleaseFailed[] = "Errorea frantses lexikoa berreskuratzean";

// Loads the Basque, then the French transducer.  Each one that does not load
// (the library answers 0, or the library or its entry point cannot be bound)
// is reported in a message box; loading goes on either way.
void load_lemmatizers();

// Releases the Basque, then the French lemmatizer, reporting each release
// that does not answer 1 (or cannot be called) in a message box.
void release_lemmatizers();

// The candidate list of a word (apostrophes already normalised): for each
// word variant in order, the lemma entries the lemmatizer of text_language
// gives for it followed by "EDL/" and the variant, or only "EDL/" and the
// variant when it knows no lemma; all joined by ",".  Never fails: a
// lemmatizer that cannot be called knows no lemma.
std::string lemmatize_variants(std::string_view word);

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

}  // namespace quorvane::core
