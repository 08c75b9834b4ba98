// The language a user's locale asks messages to be written in.  Every
// interface of the add-in (the command, the hosts, the Writer extension)
// chooses its texts' language by this one rule.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The language part of the locale that governs messages, lower-cased: "fr"
// for "fr_FR.UTF-8", "FR_fr" or "fr"; "eu" for "eu_ES@euro".  The locale is
// the first of `lc_all`, `lc_messages` and `lang` that is not empty (the
// precedence of LC_ALL, LC_MESSAGES and LANG); an empty value counts as not
// set.  Empty when none is set or when the locale is "C" or "POSIX" (with or
// without a code set, "C.UTF-8"), which ask for the program's default.
std::string message_language(std::string_view lc_all, std::string_view lc_messages, std::string_view lang);

// message_language() of this process's LC_ALL, LC_MESSAGES and LANG.
std::string message_language_from_environment();

}  // namespace platform
