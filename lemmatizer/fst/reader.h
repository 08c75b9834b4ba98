// Reading transducer files.
//
// The whole file is read once and parsed from memory with every read checked
// against the end.  Errors write their line to the message stream and fail
// the read; warnings write theirs and reading goes on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "network.h"

namespace vastrel::fst {

struct FileHeader {
  std::uint32_t file_length = 0;
  std::uint8_t file_type = 0;
  std::uint8_t file_version = 0;
  std::uint8_t copyright_location = 0;
  std::int32_t file_date = 0;  // add kFileDateEpochShift (mod 2^32) for Unix time
  std::uint16_t header_length = 0;
  std::uint32_t network_count = 0;
  std::string date_text;  // as stored, trailing zero bytes included
  std::string copyright;
};

struct TransducerFile {
  FileHeader header;
  std::vector<Network> networks;  // in file order
  // A record announced fewer than one state: it gave no network, and the
  // records after it were not read.
  bool stopped_early = false;
};

struct ReadOptions {
  std::FILE* messages = stderr;  // errors and warnings
  bool progress = false;         // one line per network read, on the same stream
  std::string source = {};       // the file's name: when given, errors and warnings start with "NAME: "
};

// Reads a transducer file held in memory.  Returns nothing after an error
// (its message already written); a file whose records were replaced by empty
// networks after a warning still reads.  A symbol holding a NUL character is
// an error: symbols are joined into NUL-terminated texts and separated ones.
std::optional<TransducerFile> read_transducer(std::span<const std::uint8_t> bytes,
                                              const ReadOptions& options = {});

// Reads all of an open file into memory and closes it.  Returns false when
// reading failed.
bool read_whole_file(std::FILE* file, std::vector<std::uint8_t>& bytes);

// The Unix time a file date field stands for.
std::int64_t file_date_time(std::int32_t file_date);

}  // namespace vastrel::fst
