// The host's registry file: what Windows keeps in the registry, as an INI
// file.  A section is a full key path ("HKEY_CURRENT_USER\Software\..."), an
// entry is a value name and its text; "@" names a key's default value.
// Key paths and value names compare without regard to letter case, as the
// registry's do.  The file is read and written by the one INI class.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"

namespace platform::host {

inline constexpr char kWordAddinsKey[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Word\\Addins";
inline constexpr char kMachineWordAddinsKey[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\Word\\Addins";
inline constexpr char kClassesRootKey[] = "HKEY_CLASSES_ROOT";
inline constexpr char kDefaultValueName[] = "@";

// A registry file larger than this is refused rather than read.
inline constexpr std::size_t kMaxRegistryFileBytes = 1 << 20;

class Registry {
 public:
  // Reads a registry file.  A missing file is an empty registry; an
  // unreadable, oversized or malformed one raises kErrInvalidCall naming the
  // file and line.
  static Registry load(const std::string& path);
  // Writes the whole registry, replacing the file in one step.  Failure
  // raises kErrInvalidCall naming the file, in the host's words.
  void save(const std::string& path) const;
  // The same for callers with texts of their own: false on failure, with the
  // system's reason in *why (empty when none is known); the file is then as
  // it was.
  bool try_save(const std::string& path, std::string* why) const;

  std::optional<std::string> value(std::string_view key, std::string_view name) const;
  // Creates the key when needed.  A key, name or value holding a line break,
  // or a key or name that is empty, raises kErrInvalidCall.
  void set_value(std::string_view key, std::string_view name, std::string_view value);
  // Removes the key and every key below it; false when there was none.
  bool delete_key(std::string_view key);
  bool has_key(std::string_view key) const;
  // The names of the keys directly below `key`, in file order.
  std::vector<std::string> subkeys(std::string_view key) const;

 private:
  platform::IniFile file_;  // one section per key
};

}  // namespace platform::host
