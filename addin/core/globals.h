// Process-wide values that the consultations share.  Everything runs on the
// host's one user-interface thread, so they are plain variables.
#pragma once

#include <cstdint>

namespace quorvane::core {

// The host's language identifier of the text being consulted (1069 Basque,
// the French identifiers of is_french).  Chooses the lemmatizer and the lookup
// direction.
extern std::int32_t text_language;

// The consultation window's interface language: 0 Basque, 1 French.  0 when the
// add-in loads; never saved.
extern std::int16_t interface_language;

// The tab the consultation window shows when it paints: 0 context, 1 consult.
extern std::int16_t display_option;

// The title of the add-in's message boxes.
inline constexpr char kMessageTitle[] = "Tolmeda EU/FR Hiztegia";

inline constexpr std::int32_t kBasqueLanguage = 1069;
inline constexpr std::int32_t kFrenchLanguage = 1036;  // France; the one a typed French word gets
inline constexpr std::int16_t kInterfaceBasque = 0;
inline constexpr std::int16_t kInterfaceFrench = 1;

}  // namespace quorvane::core
