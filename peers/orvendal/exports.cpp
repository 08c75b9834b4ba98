// The three exports of liborvendal.so.
#include "peers/orvendal/orvendal.h"

#include "lemmatizer/exports/library.h"
#include "peers/orvendal/french_lemmas.h"

namespace {

// The header's buffer size must equal the library's result buffer, so a caller sizing its copy by
// the header gets exactly what fr_lema_lortu returns.
static_assert(ORVENDAL_RESULT_BUFFER_BYTES == vastrel::exports::kResultBufferSize);

// A function-local static, built at the first export call; all three exports share this one
// instance and whatever it has loaded.
vastrel::exports::Library<orvendal::FrenchLemmatizer>& library() {
  static vastrel::exports::Library<orvendal::FrenchLemmatizer> instance;
  return instance;
}

}  // namespace

extern "C" ORVENDAL_EXPORT int32_t fr_hasieratu(const char* path) { return library().load(path); }

extern "C" ORVENDAL_EXPORT const char* fr_lema_lortu(const char* word) { return library().lemmatize(word); }

extern "C" ORVENDAL_EXPORT int32_t fr_berreskuratu(void) { return library().release(); }
