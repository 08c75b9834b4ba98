// The add-in's message boxes as Qt message boxes: modal, an OK button, the
// add-in's title and icon.  A host installs one with
// QuorvaneSetMessageBoxService (addin/host/exports.h).
#pragma once

#include "platform/message_box.h"

namespace quorvane::ui::qt {

class QtMessageBoxes : public platform::MessageBoxService {
 public:
  void show(const platform::Message& message) override;
};

}  // namespace quorvane::ui::qt
