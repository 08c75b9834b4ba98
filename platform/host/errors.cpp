/*
 * Turns a host error number and text into a thrown runtime error.
 */
#include "platform/host/errors.h"

namespace platform::host {

void raise_host_error(std::int32_t number, const std::string& description) {
  throw platform::RuntimeError(number, kHostErrorSource, description);
}

}  // namespace platform::host
