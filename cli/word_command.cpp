#include "cli/word_command.h"

#include <cstdio>
#include <ostream>

#include "addin/core/globals.h"
#include "addin/core/lemmatizer_binding.h"
#include "platform/text.h"

namespace tolmeda::cli {

std::int32_t WordArguments::language() const {
  return basque ? quorvane::core::kBasqueLanguage : quorvane::core::kFrenchLanguage;
}

bool parse_word_arguments(const Arguments& arguments, const char* command, const char* usage, std::ostream& err,
                          WordArguments* parsed) {
  int directions = 0;
  int words = 0;
  bool options_done = false;
  for (const auto& argument : arguments) {
    if (!options_done && argument == "--") {
      options_done = true;
    } else if (!options_done && (argument == "--eu" || argument == "--fr")) {
      parsed->basque = argument == "--eu";
      ++directions;
    } else if (!options_done && argument == "--json") {
      parsed->json = true;
    } else if (!options_done && argument.size() > 1 && argument[0] == '-') {
      err << "tolmeda " << command << ": unknown option " << argument << '\n' << usage;
      return false;
    } else {
      parsed->word = argument;
      ++words;
    }
  }
  if (directions > 1 || words != 1 || parsed->word.empty()) {
    err << usage;
    return false;
  }
  return true;
}

LemmatizerSession::LemmatizerSession() { quorvane::core::load_lemmatizers(); }

LemmatizerSession::~LemmatizerSession() { quorvane::core::release_lemmatizers(); }

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (platform::Utf8Reader reader(text); !reader.done();) {
    const std::size_t start = reader.position();
    const char32_t cp = reader.next();
    if (cp == platform::kInvalidCodePoint) {
      out += "\\ufffd";
    } else if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
      out += escaped;
    } else {
      out.append(text.substr(start, reader.position() - start));
    }
  }
  out += '"';
  return out;
}

}  // namespace tolmeda::cli
