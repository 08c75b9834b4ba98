/*
 * Keeps a fixed table of the host's languages, each with an identifier, a tag and a name in
 * English, Basque and French. A second table maps tags with a region, such as "de-DE", to
 * identifiers. String lookup first tries the whole string as a decimal identifier, then the
 * table's own tags, then the region tags. Returned pointers and names point into the static
 * tables, so they stay valid for the whole program. The default name language depends only on
 * whether the environment's message language is French.
 */
#include "hostsim/languages.h"

#include <array>
#include <charconv>

#include "platform/locale.h"
#include "platform/text.h"

namespace hostsim {
namespace {

// Identifiers are the host's (Windows locale identifiers); names are those
// the host shows in its language list, in each of its interface languages.
constexpr std::array<LanguageInfo, 27> kLanguages = {{
    {1069, "eu", "Basque", "Euskara", "Basque"},
    {1036, "fr", "French (France)", "Frantsesa (Frantzia)", "Français (France)"},
    {2060, "fr-BE", "French (Belgium)", "Frantsesa (Belgika)", "Français (Belgique)"},
    {3084, "fr-CA", "French (Canada)", "Frantsesa (Kanada)", "Français (Canada)"},
    {4108, "fr-CH", "French (Switzerland)", "Frantsesa (Suitza)", "Français (Suisse)"},
    {5132, "fr-LU", "French (Luxembourg)", "Frantsesa (Luxenburgo)", "Français (Luxembourg)"},
    {6156, "fr-MC", "French (Monaco)", "Frantsesa (Monako)", "Français (Monaco)"},
    {7180, "fr-029", "French (Caribbean)", "Frantsesa (Karibea)", "Français (Caraïbes)"},
    {8204, "fr-RE", "French (Reunion)", "Frantsesa (Reunion)", "Français (Réunion)"},
    {9228, "fr-CD", "French (Congo DRC)", "Frantsesa (Kongoko Errepublika Demokratikoa)", "Français (Congo RDC)"},
    {10252, "fr-SN", "French (Senegal)", "Frantsesa (Senegal)", "Français (Sénégal)"},
    {11276, "fr-CM", "French (Cameroon)", "Frantsesa (Kamerun)", "Français (Cameroun)"},
    {12300, "fr-CI", "French (Cote d'Ivoire)", "Frantsesa (Boli Kosta)", "Français (Côte d'Ivoire)"},
    {13324, "fr-ML", "French (Mali)", "Frantsesa (Mali)", "Français (Mali)"},
    {3082, "es", "Spanish (Spain-Modern Sort)", "Gaztelania (Espainia, ordenatze modernoa)", "Espagnol (Espagne, tri moderne)"},
    {1034, "es-tradnl", "Spanish (Spain-Traditional Sort)", "Gaztelania (Espainia, ordenatze tradizionala)", "Espagnol (Espagne, tri traditionnel)"},
    {2058, "es-MX", "Spanish (Mexico)", "Gaztelania (Mexiko)", "Espagnol (Mexique)"},
    {1033, "en", "English (U.S.)", "Ingelesa (AEB)", "Anglais (États-Unis)"},
    {2057, "en-GB", "English (U.K.)", "Ingelesa (Erresuma Batua)", "Anglais (Royaume-Uni)"},
    {1027, "ca", "Catalan", "Katalana", "Catalan"},
    {1110, "gl", "Galician", "Galiziera", "Galicien"},
    {1031, "de", "German (Germany)", "Alemana (Alemania)", "Allemand (Allemagne)"},
    {1040, "it", "Italian (Italy)", "Italiera (Italia)", "Italien (Italie)"},
    {2070, "pt", "Portuguese (Portugal)", "Portugesa (Portugal)", "Portugais (Portugal)"},
    {1046, "pt-BR", "Portuguese (Brazil)", "Portugesa (Brasil)", "Portugais (Brésil)"},
    {1043, "nl", "Dutch (Netherlands)", "Nederlandera (Herbehereak)", "Néerlandais (Pays-Bas)"},
    {1024, "none", "(no proofing)", "(zuzenketarik gabe)", "(pas de vérification)"},
}};

// A language written with its usual region, for the languages whose own tag
// names none.
struct RegionTag {
  std::string_view tag;
  std::int32_t id;
};
// Each id here must also appear in kLanguages, or the string lookup returns null for that tag.
constexpr RegionTag kRegionTags[] = {
    {"eu-ES", 1069},
    {"fr-FR", 1036},
    {"es-ES", 3082},
    {"en-US", 1033},
    {"ca-ES", 1027},
    {"gl-ES", 1110},
    {"de-DE", 1031},
    {"it-IT", 1040},
    {"pt-PT", 2070},
    {"nl-NL", 1043},
};

// Whether two tags are the same, whatever their letter case and whether
// their parts are joined by "-" or "_".
bool same_tag(std::string_view a, std::string_view b) {
  // Characters are compared one to one, so tags of different lengths never match. "FR_be" matches
  // "fr-BE", but "fr" does not match "fr-FR".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] == '_' ? '-' : platform::ascii_lower(a[i]);
    const char y = b[i] == '_' ? '-' : platform::ascii_lower(b[i]);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::span<const LanguageInfo> known_languages() { return kLanguages; }

// A linear search that returns the first entry with this id, or null if there is none.
const LanguageInfo* find_language(std::int32_t id) {
  for (const LanguageInfo& l : kLanguages) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

const LanguageInfo* find_language(std::string_view tag_or_id) {
  std::int32_t id = 0;
  const auto* end = tag_or_id.data() + tag_or_id.size();
  // Only a string that parses completely as a number is treated as an id. "1036x" fails the p ==
  // end check and goes on to the tag searches.
  if (auto [p, ec] = std::from_chars(tag_or_id.data(), end, id); ec == std::errc() && p == end) {
    // A number missing from the table returns null without any tag search.
    return find_language(id);
  }
  for (const LanguageInfo& l : kLanguages) {
    // The table's own tags come first, so "fr" matches its entry directly.
    if (same_tag(l.tag, tag_or_id)) return &l;
  }
  for (const RegionTag& r : kRegionTags) {
    // Region forms such as "de_de" come next and are mapped through their id to the table entry.
    if (same_tag(r.tag, tag_or_id)) return find_language(r.id);
  }
  return nullptr;
}

std::string_view language_name(const LanguageInfo& info, NameLanguage in) {
  // kEnglish breaks out of the switch to the plain name.
  switch (in) {
    case NameLanguage::kBasque:
      return info.name_eu;
    case NameLanguage::kFrench:
      return info.name_fr;
    case NameLanguage::kEnglish:
      break;
  }
  return info.name;
}

NameLanguage name_language_of_locale() {
  // Only a message language of "fr" gives French names. Every other value, English included, gives
  // Basque.
  return platform::message_language_from_environment() == "fr" ? NameLanguage::kFrench : NameLanguage::kBasque;
}

}  // namespace hostsim
