// Names the host compares without regard to letter case: command bar names,
// control captions, registry keys, template and add-in names.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace platform::host {

inline bool same_name(std::string_view a, std::string_view b) { return equals_ignoring_ascii_case(a, b); }

}  // namespace platform::host
