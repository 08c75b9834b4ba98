#include "platform/host/registry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/errors.h"
#include "platform/host/names.h"
#include "platform/text.h"

namespace platform::host {
namespace {

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

[[noreturn]] void malformed(const std::string& path, std::size_t line, const std::string& why) {
  raise_host_error(kErrInvalidCall, "registry file " + path + ", line " + std::to_string(line) + ": " + why);
}

}  // namespace

Registry Registry::load(const std::string& path) {
  Registry registry;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return registry;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) raise_host_error(kErrInvalidCall, "registry file " + path + ": cannot be read");
  if (size > kMaxRegistryFileBytes) raise_host_error(kErrInvalidCall, "registry file " + path + ": too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) raise_host_error(kErrInvalidCall, "registry file " + path + ": cannot be read");
  std::string line;
  std::size_t number = 0;
  Key* current = nullptr;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = platform::trim_spaces(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') {
      if (text.back() != ']' || text.size() < 3) malformed(path, number, "a key must be written [KEY]");
      const std::string_view key = text.substr(1, text.size() - 2);
      current = registry.find(key);
      if (current == nullptr) current = &registry.keys_.emplace_back(Key{std::string(key), {}});
      continue;
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) malformed(path, number, "a value must be written NAME=VALUE");
    if (current == nullptr) malformed(path, number, "a value before the first key");
    const std::string_view name = platform::trim_spaces(text.substr(0, equals));
    if (name.empty()) malformed(path, number, "a value without a name");
    const std::string value(platform::trim_spaces(text.substr(equals + 1)));
    auto it = std::find_if(current->entries.begin(), current->entries.end(),
                           [&](const Entry& e) { return same_name(e.name, name); });
    if (it != current->entries.end()) {
      it->value = value;
    } else {
      current->entries.push_back(Entry{std::string(name), value});
    }
  }
  if (in.bad()) raise_host_error(kErrInvalidCall, "registry file " + path + ": cannot be read");
  return registry;
}

void Registry::save(const std::string& path) const {
  std::ostringstream out;
  for (const Key& key : keys_) {
    out << '[' << key.path << "]\n";
    for (const Entry& e : key.entries) out << e.name << '=' << e.value << '\n';
    out << '\n';
  }
  const std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
      std::remove(temporary.c_str());
      raise_host_error(kErrInvalidCall, "registry file " + path + ": cannot be written");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    raise_host_error(kErrInvalidCall, "registry file " + path + ": cannot be written (" + ec.message() + ")");
  }
}

Registry::Key* Registry::find(std::string_view key) {
  auto it = std::find_if(keys_.begin(), keys_.end(), [&](const Key& k) { return same_name(k.path, key); });
  return it == keys_.end() ? nullptr : &*it;
}

const Registry::Key* Registry::find(std::string_view key) const {
  return const_cast<Registry*>(this)->find(key);
}

std::optional<std::string> Registry::value(std::string_view key, std::string_view name) const {
  const Key* k = find(key);
  if (k == nullptr) return std::nullopt;
  for (const Entry& e : k->entries) {
    if (same_name(e.name, name)) return e.value;
  }
  return std::nullopt;
}

void Registry::set_value(std::string_view key, std::string_view name, std::string_view value) {
  if (key.empty() || name.empty() || has_line_break(key) || has_line_break(name) || has_line_break(value) ||
      name.find('=') != std::string_view::npos || key.find(']') != std::string_view::npos) {
    raise_host_error(kErrInvalidCall, "registry value cannot be stored: " + std::string(key) + " " +
                                          std::string(name));
  }
  Key* k = find(key);
  if (k == nullptr) k = &keys_.emplace_back(Key{std::string(key), {}});
  for (Entry& e : k->entries) {
    if (same_name(e.name, name)) {
      e.value = std::string(value);
      return;
    }
  }
  k->entries.push_back(Entry{std::string(name), std::string(value)});
}

bool Registry::delete_key(std::string_view key) {
  const std::string prefix = std::string(key) + "\\";
  const auto before = keys_.size();
  std::erase_if(keys_, [&](const Key& k) {
    return same_name(k.path, key) ||
           (k.path.size() > prefix.size() && same_name(std::string_view(k.path).substr(0, prefix.size()), prefix));
  });
  return keys_.size() != before;
}

bool Registry::has_key(std::string_view key) const { return find(key) != nullptr; }

std::vector<std::string> Registry::subkeys(std::string_view key) const {
  const std::string prefix = std::string(key) + "\\";
  std::vector<std::string> names;
  for (const Key& k : keys_) {
    if (k.path.size() <= prefix.size() ||
        !same_name(std::string_view(k.path).substr(0, prefix.size()), prefix)) {
      continue;
    }
    std::string rest = k.path.substr(prefix.size());
    rest = rest.substr(0, rest.find('\\'));
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return same_name(n, rest); })) {
      names.push_back(rest);
    }
  }
  return names;
}

}  // namespace platform::host
