// libmenkarot: the dictionary engine.  It holds the two directions of the
// bilingual dictionary and answers with the entry of one lemma key at a time.
//
// Every text is Windows-1252, NUL-terminated.  The engine is single-threaded:
// calls come one at a time from one thread.  No call throws, and no null
// pointer makes one crash.
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define MENKAROT_EXPORT __attribute__((visibility("default")))
#else
#define MENKAROT_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Results of itzulpena_lortu other than a found entry.  Never renumbered.
#define MENKAROT_NOT_FOUND 0
#define MENKAROT_NOT_LOADED (-1)
#define MENKAROT_BAD_ARGUMENT (-2)

// The size of the caller's answer buffer, NUL included.
#define MENKAROT_ANSWER_BUFFER_BYTES 4096

// Loads both directions: Basque to French from `eufr_path` (entries) and
// `hzeuvc_path` (their index), French to Basque from `freu_path` and
// `hzfrvc_path`.  Each file is read once and checked whole.
//
// `n1` and `n2` are the headword counts the caller expects in each direction.
// They are advisory: the index says how many entries there are, any value is
// accepted (negative ones too), and nothing is sized by them.
//
// Returns 1 when both directions loaded.  Otherwise returns 0, writes one line
// on the standard error stream naming the file and, where there is one, the
// line at fault, and leaves nothing loaded: neither direction, nor what an
// earlier call had loaded.  A call while loaded replaces the loaded data.
MENKAROT_EXPORT int32_t hasieratu(const char* eufr_path, const char* hzeuvc_path, int32_t n1,
                                  const char* freu_path, const char* hzfrvc_path, int32_t n2);

// Loads one direction only, "1" (Basque to French) or "2" (French to Basque),
// from `data_path` and `index_path`, as hasieratu loads each direction, for
// programs that consult one direction.  The other direction stays as it is.
// `n` is advisory, as n1 and n2 are.
//
// Returns 1 when the direction loaded.  Otherwise returns 0, writes one line
// on the standard error stream as hasieratu does, and that direction is not
// loaded (what an earlier call had loaded for it is gone).
MENKAROT_EXPORT int32_t hasieratu_norabidea(const char* direction, const char* data_path,
                                            const char* index_path, int32_t n);

// Looks up the entry whose lemma key is exactly `key` (bytes compared, letter
// case included) in `direction`: "1" Basque to French, "2" French to Basque.
// `key` and `direction` are only read.
//
// Found: writes the headword, a TAB, the record and a NUL into `buffer` and
// returns the number of bytes before the NUL (at least 2).  `buffer` must hold
// MENKAROT_ANSWER_BUFFER_BYTES; no more than that is ever written, NUL
// included.  An entry that does not fit is cut at the end of its last whole
// section ("<A>" and "<H>" end sections); if not even the first section fits,
// at the end of its last whole sense block, else after its last whole
// equivalent item, else at the last byte that fits that is not inside a
// marker.
//
// Otherwise leaves `buffer` alone and returns MENKAROT_NOT_FOUND (0) for an
// unknown key, MENKAROT_NOT_LOADED (-1) when the dictionaries are not loaded,
// MENKAROT_BAD_ARGUMENT (-2) for a null pointer or another direction.
MENKAROT_EXPORT int32_t itzulpena_lortu(const char* key, const char* direction, char* buffer);

// The headword index.  The entries of a direction are numbered from 0 in key
// order (bytes compared as unsigned numbers), which is the order of its index.
//
// Counts the entries of `direction` whose keys start with `prefix` (bytes
// compared, letter case included; the empty prefix matches every entry) and
// puts the number of the first of them in `*first` (where it would be when
// there is none).  They are the entries *first, *first + 1, ... .  `prefix`
// and `direction` are only read.  Returns the count (0 or more),
// MENKAROT_NOT_LOADED, or MENKAROT_BAD_ARGUMENT for a null pointer or another
// direction; `*first` is written only with a count.
MENKAROT_EXPORT int32_t sarrerak_bilatu(const char* prefix, const char* direction, int32_t* first);

// Writes the key, a TAB, the headword and a NUL of entry `position` of
// `direction` into `buffer`, which must hold MENKAROT_ANSWER_BUFFER_BYTES (a
// key and a headword always fit), and returns the number of bytes before the
// NUL.  Otherwise leaves `buffer` alone and returns MENKAROT_NOT_FOUND (0) for
// a position outside the entries, MENKAROT_NOT_LOADED or
// MENKAROT_BAD_ARGUMENT.
MENKAROT_EXPORT int32_t sarrera_lortu(int32_t position, const char* direction, char* buffer);

// Frees everything hasieratu loaded and returns 1, whether anything was loaded
// or not.  A later hasieratu works again.
MENKAROT_EXPORT int32_t berreskuratu(void);

#ifdef __cplusplus
}
#endif
