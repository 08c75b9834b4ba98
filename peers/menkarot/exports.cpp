/*
 * Implements the C entry points over two process-wide dictionaries, one per direction. hasieratu
 * and hasieratu_norabidea build them through Dictionary::load and keep them in g_eufr and g_freu.
 * itzulpena_lortu, sarrerak_bilatu and sarrera_lortu pick one through direction_of and only read
 * it, and berreskuratu drops both. Each load failure is reported as one stderr line through
 * report, and the two load entry points catch exceptions so that none crosses the C boundary.
 * Until a direction is loaded, a lookup in it returns MENKAROT_NOT_LOADED.
 */
#include "peers/menkarot/menkarot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "peers/menkarot/answer.h"
#include "peers/menkarot/dictionary.h"
#include "peers/menkarot/format.h"

namespace {

// Ties the header's buffer size to the one write_answer fills, so the caller's buffer and the
// engine's limit cannot drift apart.
static_assert(MENKAROT_ANSWER_BUFFER_BYTES == menkarot::kAnswerBufferBytes);

// Results of the load and release calls: 1 for success, 0 for a failed load.
constexpr std::int32_t kLoaded = 1;
constexpr std::int32_t kNotLoadedResult = 0;
constexpr std::int32_t kReleased = 1;

// The two loaded directions: both or neither after hasieratu; one of them
// may be loaded alone by hasieratu_norabidea.
std::unique_ptr<menkarot::Dictionary> g_eufr;
std::unique_ptr<menkarot::Dictionary> g_freu;

// Each failure gives exactly one line, prefixed so it can be told apart from the host program's
// own output.
void report(const std::string& line) { std::fprintf(stderr, "menkarot: %s\n", line.c_str()); }

// Resetting destroys each dictionary and the data it holds. Resetting an empty pointer does
// nothing, so this can be called when nothing is loaded.
void release() {
  g_eufr.reset();
  g_freu.reset();
}

// Checks all four paths before reading any file, so a null path fails without a load. Each
// direction is first loaded into a local result, and the globals are assigned only after both
// succeed. A failure in the French-Basque files therefore drops the already loaded Basque-French
// dictionary along with its local, and leaves both globals empty, as release left them.
std::int32_t load(const char* eufr_path, const char* hzeuvc_path, const char* freu_path,
                  const char* hzfrvc_path) {
  struct Argument {
    const char* path;
    const char* what;
  };
  for (const Argument& a : {Argument{eufr_path, "Basque-French data file"},
                            Argument{hzeuvc_path, "Basque-French index file"},
                            Argument{freu_path, "French-Basque data file"},
                            Argument{hzfrvc_path, "French-Basque index file"}}) {
    if (a.path == nullptr) {
      report(std::string("no path given for the ") + a.what);
      return kNotLoadedResult;
    }
  }
  menkarot::LoadResult eufr = menkarot::Dictionary::load(eufr_path, hzeuvc_path);
  if (!eufr.dictionary) {
    report(eufr.error.to_string());
    return kNotLoadedResult;
  }
  menkarot::LoadResult freu = menkarot::Dictionary::load(freu_path, hzfrvc_path);
  if (!freu.dictionary) {
    report(freu.error.to_string());
    return kNotLoadedResult;
  }
  g_eufr = std::move(eufr.dictionary);
  g_freu = std::move(freu.dictionary);
  return kLoaded;
}

// The loaded direction named by `direction`, or null with the result to give
// in `*failure`.
const menkarot::Dictionary* direction_of(const char* direction, std::int32_t* failure) {
  const menkarot::Dictionary* dictionary = nullptr;
  if (direction == nullptr) {
    *failure = MENKAROT_BAD_ARGUMENT;
    return nullptr;
  }
  // Only the exact strings "1" and "2" are accepted, so "01" or "1 " is a bad argument.
  if (std::strcmp(direction, "1") == 0) {
    dictionary = g_eufr.get();
  } else if (std::strcmp(direction, "2") == 0) {
    dictionary = g_freu.get();
  } else {
    *failure = MENKAROT_BAD_ARGUMENT;
    return nullptr;
  }
  // A known direction that is not loaded, or was released, yields null with MENKAROT_NOT_LOADED,
  // which lets callers tell it apart from a bad name.
  if (dictionary == nullptr) *failure = MENKAROT_NOT_LOADED;
  return dictionary;
}

}  // namespace

extern "C" MENKAROT_EXPORT int32_t hasieratu(const char* eufr_path, const char* hzeuvc_path,
                                             int32_t /*n1*/, const char* freu_path,
                                             const char* hzfrvc_path, int32_t /*n2*/) {
  // What was loaded goes first, so that a failed load leaves nothing behind
  // and a reload never holds two copies.
  release();
  // The catches keep exceptions from crossing the C boundary, and the second release leaves
  // nothing loaded after any exception.
  try {
    return load(eufr_path, hzeuvc_path, freu_path, hzfrvc_path);
  } catch (const std::bad_alloc&) {
    report("out of memory while loading the dictionaries");
  } catch (...) {
    report("unexpected failure while loading the dictionaries");
  }
  release();
  return kNotLoadedResult;
}

extern "C" MENKAROT_EXPORT int32_t hasieratu_norabidea(const char* direction, const char* data_path,
                                                       const char* index_path, int32_t /*n*/) {
  // The direction is resolved to the global it replaces, and an unknown direction returns before
  // either global is touched.
  std::unique_ptr<menkarot::Dictionary>* slot = nullptr;
  if (direction != nullptr && std::strcmp(direction, "1") == 0) {
    slot = &g_eufr;
  } else if (direction != nullptr && std::strcmp(direction, "2") == 0) {
    slot = &g_freu;
  } else {
    report("no such direction (\"1\" or \"2\")");
    return kNotLoadedResult;
  }
  // The old dictionary is freed before the paths are checked or read, so any failure below leaves
  // this direction unloaded while the other keeps what it had.
  slot->reset();
  if (data_path == nullptr || index_path == nullptr) {
    report("no path given for the direction's data or index file");
    return kNotLoadedResult;
  }
  try {
    menkarot::LoadResult loaded = menkarot::Dictionary::load(data_path, index_path);
    if (!loaded.dictionary) {
      report(loaded.error.to_string());
      return kNotLoadedResult;
    }
    *slot = std::move(loaded.dictionary);
    return kLoaded;
  } catch (const std::bad_alloc&) {
    report("out of memory while loading the dictionary");
  } catch (...) {
    report("unexpected failure while loading the dictionary");
  }
  return kNotLoadedResult;
}

extern "C" MENKAROT_EXPORT int32_t itzulpena_lortu(const char* key, const char* direction,
                                                   char* buffer) {
  // Pointers are checked before the direction is resolved, so a null key in an unloaded direction
  // is MENKAROT_BAD_ARGUMENT, not MENKAROT_NOT_LOADED.
  if (key == nullptr || buffer == nullptr) return MENKAROT_BAD_ARGUMENT;
  std::int32_t failure = 0;
  const menkarot::Dictionary* dictionary = direction_of(direction, &failure);
  if (dictionary == nullptr) return failure;
  // No key is longer than kMaxKeyBytes; reading further would find nothing.
  const std::size_t length = strnlen(key, menkarot::kMaxKeyBytes + 1);
  // kMaxKeyBytes is 765. A key of 766 bytes or more stops strnlen at 766 and is reported as
  // unknown.
  if (length > menkarot::kMaxKeyBytes) return MENKAROT_NOT_FOUND;
  const auto found = dictionary->find(std::string_view(key, length));
  if (!found) return MENKAROT_NOT_FOUND;
  // The buffer is written only here, so every earlier return leaves it untouched.
  return menkarot::write_answer(found->headword, found->record, buffer);
}

extern "C" MENKAROT_EXPORT int32_t sarrerak_bilatu(const char* prefix, const char* direction, int32_t* first) {
  if (prefix == nullptr || first == nullptr) return MENKAROT_BAD_ARGUMENT;
  std::int32_t failure = 0;
  const menkarot::Dictionary* dictionary = direction_of(direction, &failure);
  if (dictionary == nullptr) return failure;
  // A prefix longer than any key matches none; it is not read further.
  const std::size_t length = strnlen(prefix, menkarot::kMaxKeyBytes + 1);
  // A prefix cut at 766 bytes is still longer than any key, so its range is empty and *first shows
  // where it would sort.
  const auto range = dictionary->prefix_range(std::string_view(prefix, length));
  // A data file of kMaxDataFileBytes holds far fewer than 2^31 entries.
  *first = static_cast<std::int32_t>(range.first);
  return static_cast<std::int32_t>(range.count);
}

extern "C" MENKAROT_EXPORT int32_t sarrera_lortu(int32_t position, const char* direction, char* buffer) {
  if (buffer == nullptr) return MENKAROT_BAD_ARGUMENT;
  std::int32_t failure = 0;
  const menkarot::Dictionary* dictionary = direction_of(direction, &failure);
  if (dictionary == nullptr) return failure;
  // Negative positions are rejected before the cast, which would turn them into huge sizes.
  if (position < 0) return MENKAROT_NOT_FOUND;
  const auto entry = dictionary->at(static_cast<std::size_t>(position));
  if (!entry) return MENKAROT_NOT_FOUND;
  // 765 + 1 + 255 = 1021 bytes plus the NUL fit well within 4096, so no entry is ever cut here.
  static_assert(menkarot::kMaxKeyBytes + 1 + menkarot::kMaxHeadwordBytes < menkarot::kAnswerBufferBytes);
  char* end = std::copy(entry->key.begin(), entry->key.end(), buffer);
  *end++ = '\t';
  end = std::copy(entry->headword.begin(), entry->headword.end(), end);
  *end = '\0';
  // The length excludes the NUL, as the result of itzulpena_lortu does.
  return static_cast<std::int32_t>(end - buffer);
}

extern "C" MENKAROT_EXPORT int32_t berreskuratu(void) {
  // Returns kReleased whether or not anything was loaded.
  release();
  return kReleased;
}
