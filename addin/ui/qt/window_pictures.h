// Pictures of the add-in's windows, drawn offscreen into PNG files: the
// consultation window on a Basque and on a French word, each in both
// interface languages, and the about window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "addin/ui/qt/qt_toolkit.h"

namespace quorvane::ui::qt {

struct WindowPictureSteps {
  // Puts the host's selection on a word of that language (1069 Basque, 1036
  // French) and opens the consultation window on it, as the add-in's menu
  // entry does.
  std::function<void(std::int32_t language)> open_consultation;
  // Opens the about window, as the add-in's menu entry does.
  std::function<void()> open_about;
};

// Writes consultation-<word>-<interface>.png (eu/fr each) and about.png into
// `folder`, which must exist, through the windows that `toolkit` makes (it
// must be the toolkit installed in the add-in).  Returns the files written.
// Throws std::runtime_error when a window does not open or a file cannot be
// written.  The interface language is left as it was found.
std::vector<std::string> save_window_pictures(QtWindowToolkit& toolkit, const std::string& folder,
                                              const WindowPictureSteps& steps);

}  // namespace quorvane::ui::qt
