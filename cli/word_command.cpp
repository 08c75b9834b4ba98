/*
 * Reads the word subcommands' arguments and holds one lemmatizer loaded for a command's length.
 * parse_word_arguments walks the arguments once, setting flags on the caller's WordArguments as it
 * goes. It then checks the counts and that the word is well-formed UTF-8. LemmatizerSession loads
 * its language's lemmatizer in the constructor and releases it in the destructor.
 */
#include "cli/word_command.h"

#include <ostream>

#include "addin/core/globals.h"
#include "addin/core/lemmatizer_binding.h"
#include "cli/help.h"
#include "cli/messages.h"
#include "platform/text.h"

namespace tolmeda::cli {

std::int32_t WordArguments::language() const {
  return basque ? quorvane::core::kBasqueLanguage : quorvane::core::kFrenchLanguage;
}

bool parse_word_arguments(const Arguments& arguments, const char* command, std::ostream& err,
                          WordArguments* parsed) {
  // Each --eu or --fr counts, so even "--eu --eu" makes two and is refused as both directions.
  int directions = 0;
  int words = 0;
  bool options_done = false;
  for (const auto& argument : arguments) {
    // After "--", every argument, "-" and "--json" included, is taken as the word.
    if (!options_done && argument == "--") {
      options_done = true;
    } else if (!options_done && (argument == "--eu" || argument == "--fr")) {
      parsed->basque = argument == "--eu";
      parsed->direction_given = true;
      ++directions;
    } else if (!options_done && argument == "--json") {
      parsed->json = true;
    } else if (!options_done && argument == "-") {
      parsed->batch = true;
      parsed->word = argument;
      ++words;
    } else if (!options_done && argument.size() > 1 && argument[0] == '-') {
      err << "tolmeda " << command << ": " << message(Message::kUnknownOption, {argument}) << '\n'
          << usage_line(command);
      return false;
    } else {
      parsed->word = argument;
      ++words;
    }
  }
  // An empty argument "" counts as a word but is refused here; when both faults hold, the
  // direction message is the one shown.
  if (directions > 1 || words != 1 || parsed->word.empty()) {
    err << "tolmeda " << command << ": " << message(directions > 1 ? Message::kBothDirections : Message::kOneWord)
        << '\n' << usage_line(command);
    return false;
  }
  // Every code point is read, so a malformed byte anywhere in the word refuses it.
  for (platform::Utf8Reader r(parsed->word); !r.done();) {
    if (r.next() == platform::kInvalidCodePoint) {
      err << "tolmeda " << command << ": " << message(Message::kWordNotUtf8) << '\n' << usage_line(command);
      return false;
    }
  }
  return true;
}

LemmatizerSession::LemmatizerSession(std::int32_t language) : language_(language) {
  quorvane::core::load_lemmatizer(language_);
}

LemmatizerSession::~LemmatizerSession() { quorvane::core::release_lemmatizer(language_); }

}  // namespace tolmeda::cli
