// The three exports of libvastrel.so.
#include "lemmatizer/exports/vastrel.h"

#include "lemmatizer/exports/library.h"
#include "lemmatizer/lemmas/lemma_extraction.h"

namespace {

// The buffer size promised to callers in the header must equal the size the library writes into.
static_assert(VASTREL_RESULT_BUFFER_BYTES == vastrel::exports::kResultBufferSize);

vastrel::exports::Library<vastrel::lemmas::LemmaExtractor>& library() {
  // A function-local static, built on the first export call; all three exports share its state
  // across calls.
  static vastrel::exports::Library<vastrel::lemmas::LemmaExtractor> instance;
  return instance;
}

}  // namespace

extern "C" VASTREL_EXPORT int32_t eu_hasieratu(const char* path) { return library().load(path); }

extern "C" VASTREL_EXPORT const char* eu_lema_lortu(const char* word) { return library().lemmatize(word); }

extern "C" VASTREL_EXPORT int32_t eu_berreskuratu(void) { return library().release(); }
