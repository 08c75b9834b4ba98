// The languages the in-memory host knows: identifier, short tag for the
// document markup, and readable name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hostsim {

struct LanguageInfo {
  std::int32_t id;
  std::string_view tag;
  std::string_view name;
};

inline constexpr std::int32_t kBasque = 1069;
inline constexpr std::int32_t kFrench = 1036;
inline constexpr std::int32_t kEnglish = 1033;
inline constexpr std::int32_t kSpanish = 3082;

std::span<const LanguageInfo> known_languages();
const LanguageInfo* find_language(std::int32_t id);
// By tag ("eu", "fr-BE") or by decimal identifier ("1069").
const LanguageInfo* find_language(std::string_view tag_or_id);

}  // namespace hostsim
