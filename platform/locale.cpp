/*
 * Picks the message language from the locale variables and cuts it down to a lower-case language
 * code.
 */
#include "platform/locale.h"

#include <cstdlib>

#include "platform/text.h"

namespace platform {

std::string message_language(std::string_view lc_all, std::string_view lc_messages, std::string_view lang) {
  std::string_view locale;
  // The first non-empty value wins, so an empty LC_ALL falls through to LC_MESSAGES.
  for (std::string_view value : {lc_all, lc_messages, lang}) {
    if (!value.empty()) {
      locale = value;
      break;
    }
  }
  // language[_territory][.codeset][@modifier]
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  // Compared before lower-casing, so only upper-case C means the default: "c" returns "c".
  if (language == "C" || language == "POSIX") return {};
  std::string out;
  for (char c : language) out += ascii_lower(c);
  return out;
}

std::string message_language_from_environment() {
  const auto value = [](const char* variable) {
    const char* v = std::getenv(variable);
    return std::string_view(v == nullptr ? "" : v);
  };
  return message_language(value("LC_ALL"), value("LC_MESSAGES"), value("LANG"));
}

}  // namespace platform
