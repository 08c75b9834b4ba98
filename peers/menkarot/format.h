// The engine's two files per direction, as the dictionary compiler writes them
// and the engine reads them (FORMAT.md beside this file describes them).
//
// Data file: one line per entry, sorted by key,
//     key TAB headword TAB record LF
// Index file: a header line, then one line per entry in the same order,
//     menkarot-index 1 <entries> <data bytes> <data checksum> LF
//     key TAB offset TAB length LF
// All text is Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace menkarot {

// The caller's answer buffer, NUL included, and the text it can hold.
inline constexpr std::size_t kAnswerBufferBytes = 4096;
inline constexpr std::size_t kMaxAnswerTextBytes = kAnswerBufferBytes - 1;

// A headword is short enough that headword and TAB always leave most of the
// answer buffer to the record.  A key is at most three bytes per headword
// byte: a capital accented letter becomes "9" and a two-byte code.
inline constexpr std::size_t kMaxHeadwordBytes = 255;
inline constexpr std::size_t kMaxKeyBytes = 3 * kMaxHeadwordBytes;

// Files larger than these are refused rather than read into memory.  The full
// dictionaries are a few megabytes.
inline constexpr std::uint64_t kMaxDataFileBytes = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kMaxIndexFileBytes = std::uint64_t{64} << 20;

inline constexpr std::string_view kIndexMagic = "menkarot-index";
inline constexpr std::uint32_t kFormatVersion = 2;

// The data file's checksum in the index header: FNV-1a with 64 bits, taken
// over the data's 8-byte words (little-endian), then over its last bytes one
// at a time.  A word at a time keeps the check of a whole file at load cheap;
// any one changed word still changes the sum.
std::uint64_t fnv1a64(std::string_view bytes);

// fnv1a64 of `bytes`, counting in the same pass the bytes below 0x20 in
// `control_bytes`.  A data file whose entries are well formed holds exactly
// three (two TABs and the LF) per entry, so the count tells at once that no
// field holds one.
std::uint64_t fnv1a64_counting_controls(std::string_view bytes, std::size_t& control_bytes);

// One entry, Windows-1252 bytes.  The key is the headword in the letter code.
struct Entry {
  std::string key;
  std::string headword;
  std::string record;
};

struct Files {
  std::string data;
  std::string index;
};

// The two files of one direction.  Entries must be sorted by key, strictly
// ascending (bytes compared as unsigned), with fields that the engine accepts
// (see `field_problem`).
Files write_files(const std::vector<Entry>& entries);

// The header line of an index, without its LF.
std::string index_header(std::size_t entries, std::uint64_t data_bytes, std::uint64_t checksum);

// Why `text` cannot be a key, headword or record, or the empty view when it
// can.  Keys and headwords are non-empty and bounded; no field holds a control
// byte (below 0x20), so none holds a TAB, LF or NUL.
std::string_view key_problem(std::string_view key);
std::string_view headword_problem(std::string_view headword);
std::string_view record_problem(std::string_view record);

// Bytes of a key or headword, readable in a one-line message: UTF-8, control
// bytes as \xHH, at most `max_bytes` of input.
std::string printable(std::string_view cp1252, std::size_t max_bytes = 40);

}  // namespace menkarot
