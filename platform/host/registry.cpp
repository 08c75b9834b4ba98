/*
 * Keeps each registry key as a section of one IniFile and turns that class's failures into the
 * host's invalid-call error. Loading parses the whole file at once. Saving writes a sibling ".new"
 * file and renames it over the target, so a failed write leaves the old file in place. Deleting
 * and listing keys both treat a key's descendants as the sections that at_or_below accepts.
 */
#include "platform/host/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "platform/host/errors.h"
#include "platform/runtime_error.h"

namespace platform::host {
namespace {

using platform::IniFile;

// Whether `path` is `key` itself or a key below it.
bool at_or_below(std::string_view path, std::string_view key) {
  // Case is ignored throughout. The size test needs at least one character after the backslash,
  // and the backslash test keeps out a sibling with a longer name: for key "A\B", "A\B\C" is below
  // it but "A\BC" is not.
  if (IniFile::same_name(path, key)) return true;
  return path.size() > key.size() + 1 && path[key.size()] == '\\' &&
         IniFile::same_name(path.substr(0, key.size()), key);
}

}  // namespace

Registry Registry::load(const std::string& path) {
  Registry registry;
  std::error_code ec;
  // An error from exists also counts as a missing file, giving an empty registry.
  if (!std::filesystem::exists(path, ec)) return registry;
  try {
    registry.file_ = IniFile::parse(platform::read_file(path, kMaxRegistryFileBytes), "registry file " + path);
  } catch (const platform::RuntimeError& e) {
    // Only platform runtime errors from reading or parsing are converted, and their text is kept
    // as the description.
    raise_host_error(kErrInvalidCall, e.description());
  }
  return registry;
}

bool Registry::try_save(const std::string& path, std::string* why) const {
  const std::string temporary = path + ".new";
  {
    // errno is cleared first so that a stream failure the system did not report leaves error 0 and
    // an empty reason.
    errno = 0;
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) file << file_.text();
    // Closing flushes, so a write that fails only at the flush is still caught by the check below.
    if (file) file.close();
    if (!file) {
      const int error = errno;
      // The partial temporary file is removed so that a failed save leaves nothing beside the
      // target.
      std::remove(temporary.c_str());
      *why = error != 0 ? std::strerror(error) : "";
      return false;
    }
  }
  std::error_code ec;
  // The target is touched only by this rename, so until it succeeds the old file stays whole.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    *why = ec.message();
    return false;
  }
  return true;
}

void Registry::save(const std::string& path) const {
  std::string why;
  if (!try_save(path, &why)) {
    // The reason is appended in parentheses only when try_save found one.
    raise_host_error(kErrInvalidCall,
                     "registry file " + path + ": cannot be written" + (why.empty() ? "" : " (" + why + ")"));
  }
}

std::optional<std::string> Registry::value(std::string_view key, std::string_view name) const {
  return file_.value(key, name);
}

void Registry::set_value(std::string_view key, std::string_view name, std::string_view value) {
  try {
    file_.set_value(key, name, value);
  } catch (const platform::RuntimeError& e) {
    // The IniFile's own text follows a fixed prefix.
    raise_host_error(kErrInvalidCall, "registry value cannot be stored: " + e.description());
  }
}

bool Registry::delete_key(std::string_view key) {
  // remove_sections reports how many sections went, and any at all means the key existed. Sections
  // sharing only a prefix, such as "A\BC" for key "A\B", are kept.
  return file_.remove_sections([&](std::string_view path) { return at_or_below(path, key); }) > 0;
}

bool Registry::has_key(std::string_view key) const { return file_.has_section(key); }

std::vector<std::string> Registry::subkeys(std::string_view key) const {
  std::vector<std::string> names;
  for (const auto& section : file_.sections()) {
    const std::string_view path = section.name;
    // The key itself and sections outside it are skipped, so the substr below always has at least
    // one character past the backslash to take.
    if (IniFile::same_name(path, key) || !at_or_below(path, key)) continue;
    std::string_view rest = path.substr(key.size() + 1);
    // Only the first level below the key is kept. For key "A", sections "A\B\C", "A\b" and "A\D"
    // give "B" then "D": "b" matches "B" ignoring case and the first spelling wins. A child that
    // has only deeper sections is listed too.
    rest = rest.substr(0, rest.find('\\'));
    bool known = false;
    for (const auto& n : names) known = known || IniFile::same_name(n, rest);
    if (!known) names.emplace_back(rest);
  }
  return names;
}

}  // namespace platform::host
