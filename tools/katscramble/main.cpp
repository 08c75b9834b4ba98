// tolmeda-katscramble SETTINGS SOURCE OUTPUT
//
// Makes a scrambled category file of the add-in from its plain source: UTF-8
// lines "tag<TAB>name" (further TAB fields are kept; empty lines and lines
// starting with "#" are skipped).  The key is the category key of the settings
// file SETTINGS (Quorvane.ini), the same one the add-in reads.  Refuses, with
// file and line: a line without TAB, an empty tag, a tag given twice, a
// character outside Windows-1252, a record too long for its length field.
// OUTPUT is replaced only when everything was read.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "addin/core/TolmedaKatBatKlasea.h"
#include "addin/core/settings.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::size_t kMaxSourceBytes = 16u << 20;

constexpr char kUsage[] =
    "usage: tolmeda-katscramble SETTINGS SOURCE OUTPUT\n"
    "  Scrambles a category source (UTF-8 lines \"tag<TAB>name\") into the add-in's\n"
    "  category file OUTPUT, with the key of the settings file SETTINGS (Quorvane.ini).\n"
    "  Exit status: 0 written, 1 the source is refused or a file cannot be read or written, 2 bad usage.\n";

struct Failure {
  std::string message;
};

std::string scramble_source(const std::string& source_path, std::string_view text, const std::string& key) {
  std::string out;
  std::set<std::string, std::less<>> tags;
  std::size_t line_number = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto fail = [&](const std::string& why) {
      throw Failure{source_path + ":" + std::to_string(line_number) + ": " + why};
    };
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) fail("no TAB between tag and name");
    const std::string_view tag = line.substr(0, tab);
    if (tag.empty()) fail("empty tag");
    if (!tags.emplace(tag).second) fail("tag \"" + std::string(tag) + "\" given twice");
    const std::string record = platform::cp1252_from_utf8(line);
    if (platform::utf8_from_cp1252(record) != line) fail("character outside Windows-1252 (or malformed UTF-8)");
    if (record.size() > quorvane::core::kMaxCategoryRecordSize) fail("record longer than 9999 bytes");
    out += quorvane::core::category_file_record(record, key);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return std::cout.flush() ? 0 : 1;
  }
  if (argc != 4) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string settings_path = argv[1], source_path = argv[2], output_path = argv[3];
  try {
    const std::string key = quorvane::core::read_settings(settings_path).category_key;
    const std::string bytes =
        scramble_source(source_path, platform::read_file(source_path, kMaxSourceBytes), key);
    const std::string temporary = output_path + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (!out) throw Failure{"cannot write " + temporary};
    }
    if (std::rename(temporary.c_str(), output_path.c_str()) != 0) throw Failure{"cannot write " + output_path};
  } catch (const Failure& f) {
    std::cerr << "tolmeda-katscramble: " << f.message << '\n';
    return 1;
  } catch (const platform::RuntimeError& e) {
    std::cerr << "tolmeda-katscramble: " << e.description() << '\n';
    return 1;
  }
  return 0;
}
