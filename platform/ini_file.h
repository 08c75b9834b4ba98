// Settings files in the INI format: "[section]" lines, "key=value" lines,
// comments starting with ";" or "#".  Section and key names compare without
// regard to ASCII letter case, as the platform's own settings files do; the
// first of two equal keys in a section wins.  Values are trimmed of spaces and
// tabs, and one pair of surrounding double quotes is removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // Reads INI text (UTF-8).  A line that is neither a comment, a section nor
  // "key=value", a key before the first section or an empty key raises
  // RuntimeError 321 naming `source` and the line number.
  static IniFile parse(std::string_view text, const std::string& source);

  // Reads a settings file, which is Windows-1252 text like every data file of
  // the add-in.  Nothing when the file does not exist; RuntimeError when it
  // cannot be read or is malformed.
  static std::optional<IniFile> read(const std::string& path);

  // The value of a key, or nothing when the section or the key is absent.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

 private:
  struct Entry {
    std::string section;
    std::string key;
    std::string value;
  };
  std::vector<Entry> entries_;
};

}  // namespace platform
