// The add-in's registration with the host: what the host's registry must
// hold for it to load the add-in at every start.
#pragma once

#include <string>

#include "platform/host/registry.h"

namespace quorvane::host {

inline constexpr char kProgId[] = "Quorvane.Connect";
inline constexpr char kClassId[] = "{6F1C2A4E-3B5D-4E8F-9A0B-7C1D2E3F4A5B}";
inline constexpr char kDisplayName[] = "Tolmeda EU/FR Hiztegia";
inline constexpr char kDescription[] = "Tolmeda EU/FR Hiztegia";
// Loaded, and loaded at every start of the host.
inline constexpr char kLoadBehaviour[] = "3";

// Writes the entries: the class and its library, the add-in under the host's
// add-ins key with its names and load behaviour, and the machine-wide
// "LoadBehavior" value.  Entries already there are replaced.
void register_addin(platform::host::Registry& registry, const std::string& library_path);
// Removes what register_addin wrote; false when nothing was there.
bool unregister_addin(platform::host::Registry& registry);

}  // namespace quorvane::host
