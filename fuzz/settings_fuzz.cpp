// libFuzzer target for the settings and registry files, which share the one
// INI reader and writer.  Any text parses or raises the reader's error; what
// parses, written again, parses back to the same sections, keys and values;
// the registry reads the same text from a file, takes a value set on every
// key it holds, and a save followed by a load gives back what it held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/host/registry.h"
#include "platform/ini_file.h"
#include "platform/runtime_error.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// A folder of this process's own for the registry files.
const std::string& scratch_folder() {
  static const std::string folder = [] {
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/settings_fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

bool same_sections(const platform::IniFile& a, const platform::IniFile& b) {
  if (a.sections().size() != b.sections().size()) return false;
  for (std::size_t i = 0; i < a.sections().size(); ++i) {
    const auto& x = a.sections()[i];
    const auto& y = b.sections()[i];
    if (x.name != y.name || x.entries.size() != y.entries.size()) return false;
    for (std::size_t j = 0; j < x.entries.size(); ++j) {
      if (x.entries[j].key != y.entries[j].key || x.entries[j].value != y.entries[j].value) return false;
    }
  }
  return true;
}

void check_registry(std::string_view text) {
  const std::string path = scratch_folder() + "/registry.ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  platform::host::Registry registry;
  try {
    registry = platform::host::Registry::load(path);
  } catch (const platform::RuntimeError&) {
    return;
  }
  const platform::IniFile parsed = platform::IniFile::parse(text, "fuzz");
  for (const auto& section : parsed.sections()) {
    (void)registry.subkeys(section.name);
    try {
      registry.set_value(section.name, "Fuzz", "value \"quoted\" ");
    } catch (const platform::RuntimeError&) {
      continue;  // a key the registry cannot hold is refused, nothing else
    }
    require(registry.value(section.name, "Fuzz") == "value \"quoted\" ");
  }
  registry.save(path);
  const platform::host::Registry again = platform::host::Registry::load(path);
  for (const auto& section : parsed.sections()) {
    require(again.value(section.name, "Fuzz") == registry.value(section.name, "Fuzz"));
    for (const auto& entry : section.entries) require(again.value(section.name, entry.key) == registry.value(section.name, entry.key));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::IniFile file;
  try {
    file = platform::IniFile::parse(text, "fuzz");
  } catch (const platform::RuntimeError& e) {
    require(e.number() == platform::kErrBadFileFormat);
    return 0;
  }
  const platform::IniFile again = platform::IniFile::parse(file.text(), "fuzz again");
  require(same_sections(file, again));
  check_registry(text);
  return 0;
}
