/*
 * Compiles a dictionary source of UTF-8 lines, each a headword, a TAB and a record, into the
 * engine's data and index files in Windows-1252. compile_source checks each line in turn: its
 * encoding, headword, record and the key made from the headword. Each failure is an error on that
 * line. A record that breaks the marker grammar of grammar_problem, or a headword with a space at
 * either end, only earns a warning. Entries are then sorted by key and equal keys reported, and
 * the entries are handed back only when no error was found. run checks the arguments, reads the
 * source and prints the diagnostics, then writes both outputs through temporary files renamed into
 * place.
 */
#include "tools/dictc/compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <system_error>

#include "addin/core/letter_code.h"
#include "peers/menkarot/markers.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace dictc {
namespace {

using menkarot::Marker;

// The UTF-8 byte order mark; compile_source drops it from the start of the source so that it does
// not become part of the first headword.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Sources larger than this are refused rather than read into memory.
constexpr std::uintmax_t kMaxSourceBytes = std::uintmax_t{512} << 20;
// Errors and warnings shown of each kind; the rest are counted.
constexpr std::size_t kMaxShownDiagnostics = 20;

// %04X pads to at least four hex digits, so 233 prints as U+00E9 and larger code points take more
// digits; 16 bytes hold the longest form.
std::string code_point_name(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

// UTF-8 text as Windows-1252 bytes, or the reason it has none.
struct Converted {
  std::string bytes;
  std::string problem;
};

// Stops at the first character that is malformed or has no Windows-1252 byte, leaving bytes
// partial and problem set. The byte number counts from 1 at the start of the given text, e.g. a
// bad sequence at offset 4 is byte 5.
Converted to_cp1252(std::string_view utf8) {
  Converted out;
  out.bytes.reserve(utf8.size());
  for (platform::Utf8Reader r(utf8); !r.done();) {
    const std::size_t start = r.position();
    const char32_t cp = r.next();
    if (cp == platform::kInvalidCodePoint) {
      out.problem = "malformed UTF-8 at byte " + std::to_string(start + 1) + " of the line";
      return out;
    }
    const auto byte = platform::code_point_to_cp1252(cp);
    if (!byte) {
      out.problem = "character " + code_point_name(cp) + " \"" +
                    std::string(utf8.substr(start, r.position() - start)) +
                    "\" has no Windows-1252 code";
      return out;
    }
    out.bytes.push_back(static_cast<char>(*byte));
  }
  return out;
}

// Keeps each entry's source line so duplicate keys can still be reported after sorting has moved
// the entries.
struct Numbered {
  menkarot::Entry entry;
  std::size_t line;
};

// What the record grammar expects next within a section.
enum class Expect { kKat, kAeo, kAms, kEo1, kMs1, kItemOrLat, kEo2, kMs2, kBlockEnd };

// The marker each state needs next. kItemOrLat maps to kLat, and grammar_problem also accepts kK
// there. kBlockEnd has no marker of its own and maps to kKm, which may open another block.
Marker needed(Expect e) {
  switch (e) {
    case Expect::kKat: return Marker::kKat;
    case Expect::kAeo: return Marker::kAeo;
    case Expect::kAms: return Marker::kAms;
    case Expect::kEo1: return Marker::kKmEo1;
    case Expect::kMs1: return Marker::kKmMs1;
    case Expect::kItemOrLat: return Marker::kLat;
    case Expect::kEo2: return Marker::kKmEo2;
    case Expect::kMs2: return Marker::kKmMs2;
    case Expect::kBlockEnd: break;
  }
  return Marker::kKm;
}

// Successor in the fixed order kKat, kAeo, kAms, kEo1, kMs1, kItemOrLat, kEo2, kMs2, kBlockEnd;
// kBlockEnd stays where it is.
Expect after(Expect e) {
  switch (e) {
    case Expect::kKat: return Expect::kAeo;
    case Expect::kAeo: return Expect::kAms;
    case Expect::kAms: return Expect::kEo1;
    case Expect::kEo1: return Expect::kMs1;
    case Expect::kMs1: return Expect::kItemOrLat;
    case Expect::kItemOrLat: return Expect::kEo2;
    case Expect::kEo2: return Expect::kMs2;
    case Expect::kMs2: return Expect::kBlockEnd;
    case Expect::kBlockEnd: break;
  }
  return Expect::kBlockEnd;
}

std::string quoted(Marker m) { return std::string(menkarot::marker_text(m)); }

// A "<" and ">" around letters, digits and "_" that are no marker: most
// likely a misspelt one.
std::string unknown_marker(std::string_view record) {
  // Only the first such marker is reported, and only when grammar_problem found nothing else.
  for (std::size_t pos = record.find('<'); pos != std::string_view::npos;
       pos = record.find('<', pos + 1)) {
    std::size_t end = pos + 1;
    // The cast to unsigned char keeps Windows-1252 bytes above 127 from reaching isalnum as
    // negative values.
    while (end < record.size() && (std::isalnum(static_cast<unsigned char>(record[end])) != 0 ||
                                   record[end] == '_')) {
      ++end;
    }
    // Needs at least one name character and a closing > right after them, so "<>" or an unclosed
    // "<abc" is not reported.
    if (end > pos + 1 && end < record.size() && record[end] == '>' &&
        !menkarot::marker_at(record, pos)) {
      // The record is in Windows-1252, so the text is turned back into UTF-8 for the message.
      return "unknown marker " + platform::utf8_from_cp1252(record.substr(pos, end + 1 - pos));
    }
  }
  return {};
}

// Fills text with the whole file and returns an empty string, or returns the reason it could not;
// the size limit is checked before anything is read.
std::string read_source(const std::string& path, std::string& text) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return "cannot read: " + ec.message();
  if (size > kMaxSourceBytes) return "file too large";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open";
  text.assign(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short read, e.g. a file that shrank after file_size, counts as a failure.
  if (static_cast<std::size_t>(in.gcount()) != text.size()) return "cannot read";
  return {};
}

// Returns the stream's state after close, so a failed open, write or final flush all give false.
bool write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

void show(std::ostream& err, std::string_view file, std::string_view kind,
          const std::vector<Diagnostic>& list) {
  // At most 20 of each kind are printed with their line; with 25 errors the last line reads "5
  // more errors".
  for (std::size_t i = 0; i < list.size() && i < kMaxShownDiagnostics; ++i) {
    err << file << ':' << list[i].line << ": " << kind << ": " << list[i].message << '\n';
  }
  if (list.size() > kMaxShownDiagnostics) {
    err << file << ": " << list.size() - kMaxShownDiagnostics << " more " << kind << "s\n";
  }
}

}  // namespace

// Walks the record's markers through the Expect states and returns the first problem as text, or
// unknown_marker's result when the structure holds. A section runs from kKat to kKmMs2. After
// that, kKm opens another block starting again at kEo1, or kA or kH opens a new section at kKat.
std::string grammar_problem(std::string_view record) {
  Expect state = Expect::kKat;
  std::size_t section = 1;
  // End of the last marker counted; kB and kI leave it unchanged, since they are skipped before it
  // is set.
  std::size_t prev_end = 0;
  const auto in_section = [&] { return " in section " + std::to_string(section); };
  for (const menkarot::MarkerAt& m : menkarot::find_markers(record)) {
    // kB and kI markers may stand anywhere and play no part in the grammar.
    if (m.marker == Marker::kB || m.marker == Marker::kI) continue;
    // Bytes between the end of a section's last marker and the next kKm, kA or kH are reported
    // here.
    if (state == Expect::kBlockEnd && m.pos > prev_end &&
        (m.marker == Marker::kKm || m.marker == Marker::kA || m.marker == Marker::kH)) {
      return "text after " + quoted(Marker::kKmMs2) + " is ignored" + in_section();
    }
    switch (m.marker) {
      case Marker::kA:
      case Marker::kH:
        if (state != Expect::kBlockEnd) {
          return "section " + std::to_string(section) + " ends before " + quoted(needed(state));
        }
        ++section;
        state = Expect::kKat;
        break;
      case Marker::kKm:
        if (state != Expect::kBlockEnd) {
          return quoted(Marker::kKm) + " before " + quoted(needed(state)) + in_section();
        }
        state = Expect::kEo1;
        break;
      default:
        // Any number of kK markers may stand where kLat is expected without moving the state.
        if (state == Expect::kItemOrLat && m.marker == Marker::kK) break;
        if (state == Expect::kBlockEnd || m.marker != needed(state)) {
          return "unexpected " + quoted(m.marker) + in_section() +
                 (state == Expect::kBlockEnd ? "" : ", expected " + quoted(needed(state)));
        }
        state = after(state);
        break;
    }
    prev_end = m.pos + m.length;
  }
  // A record that stops mid-section, e.g. right after kAms, is reported with the marker still
  // needed, here kKmEo1.
  if (state != Expect::kBlockEnd) {
    return "section " + std::to_string(section) + " ends before " + quoted(needed(state));
  }
  // Bytes after the final marker are reported the same way.
  if (record.size() > prev_end) {
    return "text after " + quoted(Marker::kKmMs2) + " is ignored" + in_section();
  }
  return unknown_marker(record);
}

Compiled compile_source(std::string_view source) {
  Compiled result;
  std::vector<Numbered> entries;
  // Only a mark at the very start is removed.
  if (source.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    source.remove_prefix(kUtf8ByteOrderMark.size());
  }
  std::size_t line_number = 0;
  // Splits on LF; the counter also advances for blank and # lines, so each diagnostic carries the
  // file's own line number.
  for (std::size_t pos = 0; pos < source.size();) {
    std::size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // A CR before the LF is dropped, so CRLF sources read the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto error = [&](std::string message) {
      result.errors.push_back({line_number, std::move(message)});
    };

    // The TAB is looked for before conversion, so a line without one is reported as such even if
    // its encoding is also bad.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      error("no TAB: a line is the headword, a TAB and the record");
      continue;
    }
    Converted converted = to_cp1252(line);
    if (!converted.problem.empty()) {
      error(converted.problem);
      continue;
    }
    // A TAB is one byte in both encodings, so it stands at the same place.
    const std::string_view bytes = converted.bytes;
    const std::string_view headword = bytes.substr(0, bytes.find('\t'));
    // Everything after the first TAB is the record; further TABs stay in it, and then
    // record_problem's message names the one-TAB rule.
    const std::string_view record = bytes.substr(headword.size() + 1);
    if (const auto why = menkarot::headword_problem(headword); !why.empty()) {
      error("headword " + std::string(why));
      continue;
    }
    if (const auto why = menkarot::record_problem(record); !why.empty()) {
      error("record " + std::string(why) +
            (record.find('\t') != std::string_view::npos ? " (one TAB per line, after the headword)"
                                                         : ""));
      continue;
    }
    // The key is made by encode_word from the UTF-8 headword and only then converted, so it can
    // fail on its own even when the line converted.
    const std::string_view headword_utf8 = line.substr(0, tab);
    Converted key = to_cp1252(quorvane::core::encode_word(headword_utf8));
    if (!key.problem.empty()) {
      error("key of the headword: " + key.problem);
      continue;
    }
    if (const auto why = menkarot::key_problem(key.bytes); !why.empty()) {
      error("key of the headword " + std::string(why));
      continue;
    }
    // A space at either end only warns; the entry is still compiled.
    if (headword.front() == ' ' || headword.back() == ' ') {
      result.warnings.push_back(
          {line_number, "headword \"" + std::string(headword_utf8) +
                            "\" starts or ends with a space; lookups will not find it"});
    }
    // Grammar problems are warnings, not errors, so such a record still reaches the output.
    if (std::string why = grammar_problem(record); !why.empty()) {
      result.warnings.push_back({line_number, std::move(why)});
    }
    entries.push_back(
        {{std::move(key.bytes), std::string(headword), std::string(record)}, line_number});
  }

  std::stable_sort(entries.begin(), entries.end(),
                   [](const Numbered& a, const Numbered& b) { return a.entry.key < b.entry.key; });
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const Numbered& first = entries[i - 1];
    const Numbered& again = entries[i];
    if (again.entry.key != first.entry.key) continue;
    result.errors.push_back(
        {again.line, "duplicate key \"" + menkarot::printable(again.entry.key) + "\": headword \"" +
                         menkarot::printable(again.entry.headword) + "\" has the key of \"" +
                         menkarot::printable(first.entry.headword) + "\" on line " +
                         std::to_string(first.line)});
  }
  const auto by_line = [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; };
  // Duplicate errors were appended after the per-line ones, so all errors are put back in line
  // order; the stable sort keeps the order of errors on the same line.
  std::stable_sort(result.errors.begin(), result.errors.end(), by_line);
  // Entries go out, in key order, only when there is no error at all; otherwise the result holds
  // diagnostics alone.
  if (result.errors.empty()) {
    result.entries.reserve(entries.size());
    for (Numbered& n : entries) result.entries.push_back(std::move(n.entry));
  }
  return result;
}

const char kUsage[] =
    "usage: tolmeda-dictc SOURCE DATA_OUT INDEX_OUT\n"
    "  Compiles a dictionary source (UTF-8 lines: headword, TAB, record) into the\n"
    "  engine's data file and index (Windows-1252).\n"
    "  Exit status: 0 written, 1 the source has errors or a file cannot be written, 2 bad usage.\n";

// Exit status 2 for a wrong argument count or clashing paths, 1 for an unreadable source, source
// errors or failed writes, and 0 once both files are in place.
int run(int argc, const char* const* argv, std::ostream& err) {
  if (argc != 4) {
    err << kUsage;
    return 2;
  }
  const std::string source_path = argv[1];
  const std::string data_path = argv[2];
  const std::string index_path = argv[3];
  // The error_code form of equivalent gives false when a path does not exist yet, so equal strings
  // are compared as well.
  const auto same_file = [](const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
  };
  if (same_file(data_path, index_path) || same_file(source_path, data_path) ||
      same_file(source_path, index_path)) {
    err << source_path << ": error: the source and the two outputs must be three different files\n";
    return 2;
  }
  std::string source;
  if (std::string why = read_source(source_path, source); !why.empty()) {
    err << source_path << ": error: " << why << '\n';
    return 1;
  }
  const Compiled compiled = compile_source(source);
  // Warnings are printed even when errors follow and stop the run.
  show(err, source_path, "warning", compiled.warnings);
  if (!compiled.errors.empty()) {
    show(err, source_path, "error", compiled.errors);
    return 1;
  }
  const menkarot::Files files = menkarot::write_files(compiled.entries);
  // Written aside and renamed, so that a failure leaves no half-written file
  // and the build never sees an index without its data file.
  const std::string data_temp = data_path + ".tmp";
  const std::string index_temp = index_path + ".tmp";
  std::error_code ec;
  // If either write fails, both temporary files are removed and the previous outputs are left as
  // they were.
  if (!write_file(data_temp, files.data) || !write_file(index_temp, files.index)) {
    err << source_path << ": error: cannot write " << data_path << " and " << index_path << '\n';
    std::filesystem::remove(data_temp, ec);
    std::filesystem::remove(index_temp, ec);
    return 1;
  }
  // The index is renamed only after the data file's rename has succeeded.
  std::filesystem::rename(data_temp, data_path, ec);
  if (!ec) std::filesystem::rename(index_temp, index_path, ec);
  if (ec) {
    err << source_path << ": error: cannot write " << data_path << " and " << index_path << ": "
        << ec.message() << '\n';
    std::filesystem::remove(data_temp, ec);
    std::filesystem::remove(index_temp, ec);
    return 1;
  }
  return 0;
}

}  // namespace dictc
