#include "hostsim/languages.h"

#include <array>
#include <charconv>

namespace hostsim {
namespace {

// Identifiers are the host's (Windows locale identifiers); names are those
// the host shows in its language list.
constexpr std::array<LanguageInfo, 27> kLanguages = {{
    {1069, "eu", "Basque"},
    {1036, "fr", "French (France)"},
    {2060, "fr-BE", "French (Belgium)"},
    {3084, "fr-CA", "French (Canada)"},
    {4108, "fr-CH", "French (Switzerland)"},
    {5132, "fr-LU", "French (Luxembourg)"},
    {6156, "fr-MC", "French (Monaco)"},
    {7180, "fr-029", "French (Caribbean)"},
    {8204, "fr-RE", "French (Reunion)"},
    {9228, "fr-CD", "French (Congo DRC)"},
    {10252, "fr-SN", "French (Senegal)"},
    {11276, "fr-CM", "French (Cameroon)"},
    {12300, "fr-CI", "French (Cote d'Ivoire)"},
    {13324, "fr-ML", "French (Mali)"},
    {3082, "es", "Spanish (Spain-Modern Sort)"},
    {1034, "es-tradnl", "Spanish (Spain-Traditional Sort)"},
    {2058, "es-MX", "Spanish (Mexico)"},
    {1033, "en", "English (U.S.)"},
    {2057, "en-GB", "English (U.K.)"},
    {1027, "ca", "Catalan"},
    {1110, "gl", "Galician"},
    {1031, "de", "German (Germany)"},
    {1040, "it", "Italian (Italy)"},
    {2070, "pt", "Portuguese (Portugal)"},
    {1046, "pt-BR", "Portuguese (Brazil)"},
    {1043, "nl", "Dutch (Netherlands)"},
    {1024, "none", "(no proofing)"},
}};

}  // namespace

std::span<const LanguageInfo> known_languages() { return kLanguages; }

const LanguageInfo* find_language(std::int32_t id) {
  for (const LanguageInfo& l : kLanguages) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

const LanguageInfo* find_language(std::string_view tag_or_id) {
  std::int32_t id = 0;
  const auto* end = tag_or_id.data() + tag_or_id.size();
  if (auto [p, ec] = std::from_chars(tag_or_id.data(), end, id); ec == std::errc() && p == end) {
    return find_language(id);
  }
  for (const LanguageInfo& l : kLanguages) {
    if (l.tag == tag_or_id) return &l;
  }
  return nullptr;
}

}  // namespace hostsim
