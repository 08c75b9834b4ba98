/* The Basque lemmatizer's exports.
 *
 * Plain C, undecorated names, single-byte Windows-1252 text.  All state is
 * static inside the library; calls must not overlap.  The expected order is
 * eu_hasieratu once, any number of eu_lema_lortu, then eu_berreskuratu; every
 * other order is legal and described below. */
#ifndef VASTREL_H
#define VASTREL_H

#include <stdint.h>

#if defined(__GNUC__)
#define VASTREL_EXPORT __attribute__((visibility("default")))
#else
#define VASTREL_EXPORT
#endif

/* Bytes of the buffer eu_lema_lortu returns: 30 entries of at most 49
 * characters, 29 commas and the terminating zero. */
#define VASTREL_RESULT_BUFFER_BYTES 1500

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the transducer file at `path` into slot 1.
 * Returns 1 when it was loaded, 0 when the path is not a regular file that
 * opens (nothing changes: a folder, a device or a pipe is refused so) or does
 * not read as a transducer (slot 1 is then empty and the reader's line, if
 * any, is on the standard error stream).  The first load
 * after start or after eu_berreskuratu sets the finite-state kit up. */
VASTREL_EXPORT int32_t eu_hasieratu(const char* path);

/* The lemma list of the word form `word`: either exactly
 * "Ez du lema aurkitu", or 1 to 30 entries "category/lemma" joined by ","
 * (no spaces, no empty entry), each at most 49 characters.
 * The pointer is the library's own buffer: valid, with unchanged contents,
 * until the next eu_lema_lortu or eu_berreskuratu.  Never free it.  Never
 * fails: a null word, an empty slot 1 or any trouble gives
 * "Ez du lema aurkitu". */
VASTREL_EXPORT const char* eu_lema_lortu(const char* word);

/* Frees every loaded network and sets the loaded count to 0.  Always returns
 * 1, also when nothing was loaded. */
VASTREL_EXPORT int32_t eu_berreskuratu(void);

#ifdef __cplusplus
}
#endif

#endif /* VASTREL_H */
