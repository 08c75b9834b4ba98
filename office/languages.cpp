#include "office/languages.h"

#include <array>

#include "hostsim/languages.h"

namespace office {
namespace {

// Countries whose identifier is the language's main one, where the host's
// table names the language alone ("fr" is 1036, French of France).
struct MainCountry {
  std::string_view language;
  std::string_view country;
};
constexpr std::array<MainCountry, 12> kMainCountries = {{
    {"fr", "FR"}, {"es", "ES"}, {"en", "US"}, {"ca", "ES"}, {"gl", "ES"}, {"de", "DE"},
    {"it", "IT"}, {"pt", "PT"}, {"nl", "NL"}, {"eu", "ES"}, {"eu", "FR"}, {"eu", ""},
}};

}  // namespace

std::int32_t language_id(std::string_view language, std::string_view country) {
  if (language.empty() || language == "zxx") return kLanguageNone;
  const std::string tag = std::string(language) + (country.empty() ? "" : "-" + std::string(country));
  if (const hostsim::LanguageInfo* info = hostsim::find_language(tag)) return info->id;
  bool main = country.empty();
  for (const MainCountry& m : kMainCountries) main = main || (m.language == language && m.country == country);
  if (main) {
    if (const hostsim::LanguageInfo* info = hostsim::find_language(language)) return info->id;
  }
  return kLanguageUnspecified;
}

std::string language_name(std::int32_t id, std::string_view tag) {
  if (id != kLanguageUnspecified) {
    if (const hostsim::LanguageInfo* info = hostsim::find_language(id)) {
      // In the user's language, as the add-in's own texts around it.
      return std::string(hostsim::language_name(*info, hostsim::name_language_of_locale()));
    }
  }
  return tag.empty() ? std::string("?") : std::string(tag);
}

}  // namespace office
