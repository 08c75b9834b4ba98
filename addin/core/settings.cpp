/*
 * Reads the add-in's ini file into a Settings whose fields start at the header's defaults, each
 * key found in the file replacing one default. read_settings then requires a well-formed category
 * key, while addin_support_email reads the same values without that check and falls back to the
 * default address when a platform error is raised.
 */
#include "addin/core/settings.h"

#include <algorithm>

#include "addin/core/addin_folder.h"
#include "platform/ini_file.h"
#include "platform/runtime_error.h"

namespace quorvane::core {
namespace {

bool is_category_key(const std::string& key) {
  // The key must have exactly kCategoryKeyLength bytes, each an ASCII letter or digit; any byte of
  // a multi-byte UTF-8 character fails these ranges.
  return key.size() == kCategoryKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

// The values of a settings file, the key not yet checked.
Settings read_values(const std::string& path) {
  Settings settings;
  const auto ini = platform::IniFile::read(path);
  // When the reader returns nothing, every field keeps its default, so the check in read_settings
  // sees the default key.
  if (!ini) return settings;
  // A key absent from its section leaves the field's default; a present key replaces it with
  // whatever value the reader returns, even an empty one.
  const auto take = [&](const char* section, const char* key, std::string& into) {
    if (auto value = ini->value(section, key)) into = std::move(*value);
  };
  take("Support", "Email", settings.support_email);
  take("Support", "Web", settings.web_address);
  take("Help", "Viewer", settings.help_viewer);
  take("Categories", "Key", settings.category_key);
  return settings;
}

}  // namespace

Settings read_settings(const std::string& path) {
  Settings settings = read_values(path);
  if (!is_category_key(settings.category_key)) {
    throw platform::RuntimeError(platform::kErrBadFileFormat, "Settings",
                                 path + ": [Categories] Key must be " + std::to_string(kCategoryKeyLength) +
                                     " ASCII letters and digits");
  }
  return settings;
}

Settings addin_settings() { return read_settings(addin_path(kSettingsFile)); }

std::string addin_support_email() {
  try {
    return read_values(addin_path(kSettingsFile)).support_email;
  } catch (const platform::RuntimeError&) {
    return kDefaultSupportEmail;
  }
}

}  // namespace quorvane::core
