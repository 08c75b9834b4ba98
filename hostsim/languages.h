// The languages the in-memory host knows: identifier, short tag for the
// document markup, and readable names in the host's interface languages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hostsim {

struct LanguageInfo {
  std::int32_t id;
  std::string_view tag;
  std::string_view name;     // English
  std::string_view name_eu;  // Basque
  std::string_view name_fr;  // French
};

// The language a host shows its language names in.
enum class NameLanguage { kEnglish, kBasque, kFrench };
std::string_view language_name(const LanguageInfo& info, NameLanguage in);
// The language of the host's own texts for this user: French for a French
// locale (platform::message_language), Basque otherwise (the add-in's first
// language); never English.
NameLanguage name_language_of_locale();

inline constexpr std::int32_t kBasque = 1069;
inline constexpr std::int32_t kFrench = 1036;
inline constexpr std::int32_t kEnglish = 1033;
inline constexpr std::int32_t kSpanish = 3082;

std::span<const LanguageInfo> known_languages();
const LanguageInfo* find_language(std::int32_t id);
// By decimal identifier ("1069") or by tag as people write it, in any
// letter case, with "-" or "_": the markup's own ("eu", "fr-BE") or a
// language and its usual region ("eu-ES", "fr-FR", "es-ES", "en-US").
const LanguageInfo* find_language(std::string_view tag_or_id);

}  // namespace hostsim
