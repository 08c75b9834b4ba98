/*
 * Reads and writes INI text through one in-memory list of sections, each a list of key/value
 * entries. read loads the bytes under a size cap and chooses UTF-8 or Windows-1252 by the byte
 * order mark. parse then builds the sections line by line. value and set_value find sections and
 * keys by same_name, without regard to case. text writes the list back, quoting values through
 * needs_quotes so that parse reads them back the same.
 */
#include "platform/ini_file.h"

#include <cstddef>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace platform {
namespace {

// Settings files are a few lines; anything larger is not one.
constexpr std::size_t kMaxIniFileBytes = 1 << 20;

// The byte order mark that editors on Windows put before UTF-8 text.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Trims spaces and tabs only; an all-blank string becomes empty.
std::string_view trim_blanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Whether a value must be written between double quotes to read back the same:
// the reader trims blanks around a value (and a carriage return at the end of
// its line) and removes one pair of surrounding quotes.
bool needs_quotes(std::string_view value) {
  // An empty value is written bare, since parse reads key= as the empty value.
  if (value.empty()) return false;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  // A value " x" is written inside quotes; parse trims the blanks outside the quotes, strips the
  // pair and gets " x" back.
  return blank(value.front()) || blank(value.back()) ||
         (value.size() >= 2 && value.front() == '"' && value.back() == '"');
}

}  // namespace

bool IniFile::same_name(std::string_view a, std::string_view b) { return equals_ignoring_ascii_case(a, b); }

const IniFile::Section* IniFile::find(std::string_view section) const {
  for (const auto& s : sections_) {
    if (same_name(s.name, section)) return &s;
  }
  return nullptr;
}

IniFile::Section* IniFile::find(std::string_view section) {
  // Shares the const search, dropping const from a pointer into this object's own sections.
  return const_cast<Section*>(static_cast<const IniFile*>(this)->find(section));
}

IniFile IniFile::parse(std::string_view text, const std::string& source) {
  // A mark is stripped here too, because read passes UTF-8 text to parse with its mark still in
  // place.
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  IniFile ini;
  Section* section = nullptr;
  std::size_t line_number = 0;
  std::size_t pos = 0;
  // Because pos moves past the end after the last line, the text after a final newline is read as
  // one more line, and empty text still runs the loop once.
  while (pos <= text.size()) {
    const auto end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim_blanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      throw RuntimeError(kErrBadFileFormat, "IniFile",
                         source + ", line " + std::to_string(line_number) + ": " + why);
    };
    if (line.front() == '[') {
      if (line.back() != ']') fail("section name without a closing \"]\"");
      // A repeated header, in any letter case, reopens the earlier section, and later keys are
      // appended to it.
      const std::string_view name = trim_blanks(line.substr(1, line.size() - 2));
      section = ini.find(name);
      if (section == nullptr) section = &ini.sections_.emplace_back(Section{std::string(name), {}});
      continue;
    }
    // Splits at the first = sign, so a=b=c gives key a and value b=c.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) fail("expected \"key=value\", a \"[section]\" or a comment");
    if (section == nullptr) fail("key outside any section");
    const std::string_view key = trim_blanks(line.substr(0, equals));
    if (key.empty()) fail("empty key");
    std::string_view value = trim_blanks(line.substr(equals + 1));
    // Removes one pair of quotes after trimming, so blanks inside the quotes are kept.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Duplicate keys are all stored; value returns the first match.
    section->entries.push_back({std::string(key), std::string(value)});
  }
  return ini;
}

std::optional<IniFile> IniFile::read(const std::string& path) {
  std::string bytes;
  try {
    bytes = read_file(path, kMaxIniFileBytes);
  } catch (const RuntimeError& e) {
    // Only a missing file counts as absent; every other read failure propagates.
    if (e.number() == kErrFileNotFound) return std::nullopt;
    throw;
  }
  // A byte order mark says the file is UTF-8; without one it is Windows-1252.
  if (std::string_view(bytes).starts_with(kUtf8Mark)) return parse(bytes, path);
  return parse(utf8_from_cp1252(bytes), path);
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Section* s = find(section);
  if (s == nullptr) return std::nullopt;
  for (const auto& e : s->entries) {
    if (same_name(e.key, key)) return e.value;
  }
  return std::nullopt;
}

void IniFile::set_value(std::string_view section, std::string_view key, std::string_view value) {
  const auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  // Refuses what parse would read back differently: a key starting with ; would read as a comment,
  // and a key containing = would split at it.
  const bool unreadable = section.empty() || key.empty() || breaks(section) || breaks(key) || breaks(value) ||
                          trim_blanks(section) != section || trim_blanks(key) != key ||
                          section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
                          key.front() == ';' || key.front() == '#' || key.front() == '[';
  if (unreadable) {
    throw RuntimeError(kErrInvalidProcedureCall, "IniFile",
                       "cannot store [" + std::string(section) + "] " + std::string(key));
  }
  Section* s = find(section);
  if (s == nullptr) s = &sections_.emplace_back(Section{std::string(section), {}});
  for (auto& e : s->entries) {
    // Keys match without regard to case, so setting KEY overwrites key and keeps the stored
    // spelling.
    if (same_name(e.key, key)) {
      e.value = std::string(value);
      return;
    }
  }
  s->entries.push_back({std::string(key), std::string(value)});
}

std::string IniFile::text() const {
  std::string out;
  for (const auto& s : sections_) {
    out += '[' + s.name + "]\n";
    for (const auto& e : s.entries) {
      out += e.key + '=';
      out += needs_quotes(e.value) ? '"' + e.value + '"' : e.value;
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

}  // namespace platform
