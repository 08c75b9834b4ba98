// The office's languages (BCP 47 locales: "eu-ES", "fr-CA") as the language
// identifiers the add-in uses (1069 Basque, 1036 French, 3084 French of
// Canada, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace office {

// What the host reports for a language it has no identifier for, as the
// platform does for a locale without one (its "custom, unspecified" locale).
inline constexpr std::int32_t kLanguageUnspecified = 0x1000;
// The office's "no language" ("zxx", or an empty locale): not to be checked.
inline constexpr std::int32_t kLanguageNone = 1024;

// `language` and `country` as the office gives them in a Locale.  A language
// whose country has no identifier of its own takes the language's main one
// (eu-FR is Basque, 1069; fr is French of France, 1036) except for French,
// whose countries the add-in tells apart: French of a country the table
// lacks is kLanguageUnspecified, never taken for French.
std::int32_t language_id(std::string_view language, std::string_view country);

// The name of an identifier in the host's language list, in the user's
// language (hostsim::name_language_of_locale); for kLanguageUnspecified,
// `tag` (the locale it stood for).
std::string language_name(std::int32_t id, std::string_view tag);

}  // namespace office
