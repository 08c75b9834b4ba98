// Files in the INI format: "[section]" lines, "key=value" lines, comments
// starting with ";" or "#".  Section and key names compare without regard to
// ASCII letter case, as the platform's own settings files do; the first of two
// equal keys in a section wins.  Values are trimmed of spaces and tabs, and
// one pair of surrounding double quotes is removed.  The settings file and the
// host's registry file are both read and written through this one class.
#pragma once

#include <cstddef>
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
  // the add-in, or UTF-8 when it starts with a byte order mark.  Nothing when
  // the file does not exist; RuntimeError when it cannot be read or is
  // malformed.
  static std::optional<IniFile> read(const std::string& path);

  // The value of a key, or nothing when the section or the key is absent.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;  // in file order
  };
  // Sections in file order; a section written twice is one section.
  const std::vector<Section>& sections() const { return sections_; }
  bool has_section(std::string_view section) const { return find(section) != nullptr; }

  // Sets a key's value, adding the section and the key at the end when they
  // are new.  A name or value that could not be read back the same (a line
  // break, an empty name, blanks around a name, "=" in a key, "]" in a
  // section name) raises RuntimeError 5.  Any other value is kept as it is.
  void set_value(std::string_view section, std::string_view key, std::string_view value);

  // Removes every section whose name satisfies `drop`; returns how many.
  template <class Predicate>
  std::size_t remove_sections(Predicate drop) {
    return std::erase_if(sections_, [&](const Section& s) { return drop(s.name); });
  }

  // The text of the file: sections in order, each followed by an empty line.
  // A value that the reader would otherwise trim or unquote (blanks around
  // it, or a pair of quotes around it) is written between double quotes, so
  // that parse(text()) gives back the same sections, keys and values.
  std::string text() const;

  static bool same_name(std::string_view a, std::string_view b);

 private:
  const Section* find(std::string_view section) const;
  Section* find(std::string_view section);

  std::vector<Section> sections_;
};

}  // namespace platform
