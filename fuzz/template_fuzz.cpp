// libFuzzer target for the host's template files: any text parses or raises
// std::invalid_argument naming the line, and what parses stays within the
// format's depth.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/host/template_file.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

void require_depth(const std::vector<platform::host::ControlDefinition>& controls, int depth) {
  require(depth <= platform::host::kMaxTemplateDepth);
  for (const auto& control : controls) require_depth(control.controls, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const platform::host::TemplateDefinition definition = platform::host::parse_template(text);
    for (const auto& bar : definition.bars) require_depth(bar.controls, 0);
    for (const auto& macro : definition.macros) require(!macro.name.empty());
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
