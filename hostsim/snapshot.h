// A copy of a command bar's controls, for showing a popup as a tree or as
// JSON (the command line) and for comparing it in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/command_bars.h"

namespace hostsim {

struct ControlSnapshot {
  platform::host::ControlType type = platform::host::ControlType::kButton;
  std::string caption;
  std::string tag;
  std::int32_t face_id = 0;
  bool begin_group = false;
  std::vector<ControlSnapshot> controls;  // of a pop-up
  bool operator==(const ControlSnapshot&) const = default;
};

// The controls of a pop-up (or of a bar's Controls), at every depth.
std::vector<ControlSnapshot> snapshot(platform::host::Controls& controls);

// One line per control, two spaces of indent per level: "|" before a group
// start (a space otherwise), the caption as it stands, " >" after a pop-up,
// " [face N]" after a button with an image.
std::string format_tree(const std::vector<ControlSnapshot>& controls);

// A JSON array of {"type": "button"|"popup", "caption", "tag", "face",
// "group", "controls"} objects.
std::string format_json(const std::vector<ControlSnapshot>& controls);

}  // namespace hostsim
