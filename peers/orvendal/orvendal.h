/* The French lemmatizer's exports: the same three operations as the Basque
 * lemmatizer's, under the prefix fr_, on the French transducer lmfrxx06.fst.
 *
 * Plain C, undecorated names, single-byte Windows-1252 text.  Words and
 * lemmas are in the dictionary's letter code.  All state is static inside the
 * library; calls must not overlap. */
#ifndef ORVENDAL_H
#define ORVENDAL_H

#include <stdint.h>

#if defined(__GNUC__)
#define ORVENDAL_EXPORT __attribute__((visibility("default")))
#else
#define ORVENDAL_EXPORT
#endif

/* Bytes of the buffer fr_lema_lortu returns: 30 entries of at most 49
 * characters, 29 commas and the terminating zero. */
#define ORVENDAL_RESULT_BUFFER_BYTES 1500

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the transducer file at `path` into slot 1.  Returns 1 when it was
 * loaded, 0 when it is not a regular file that opens (nothing changes) or
 * does not read as a transducer (slot 1 is then empty). */
ORVENDAL_EXPORT int32_t fr_hasieratu(const char* path);

/* The lemma list of the word form `word` (letter code): either exactly
 * "Ez du lema aurkitu", or 1 to 30 entries "category/lemma" joined by ",",
 * each at most 49 characters, lemmas in the letter code (README.md gives the
 * rules).  The pointer is the library's own buffer: valid, with unchanged
 * contents, until the next fr_lema_lortu or fr_berreskuratu.  Never free it.
 * Never fails. */
ORVENDAL_EXPORT const char* fr_lema_lortu(const char* word);

/* Frees every loaded network.  Always returns 1. */
ORVENDAL_EXPORT int32_t fr_berreskuratu(void);

#ifdef __cplusplus
}
#endif

#endif /* ORVENDAL_H */
