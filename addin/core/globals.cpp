/*
 * Defines the shared consultation values: no text language yet, Basque interface, context tab.
 */
#include "addin/core/globals.h"

namespace quorvane::core {

std::int32_t text_language = 0;
std::int16_t interface_language = kInterfaceBasque;
std::int16_t display_option = 0;

}  // namespace quorvane::core
