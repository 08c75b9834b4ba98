// Messages to the user as Qt message boxes: modal, an OK button, the
// message's title and icon, over the window that is active.
#pragma once

#include "platform/message_box.h"

namespace tolmeda::desktop {

class QtMessageBoxes : public platform::MessageBoxService {
 public:
  void show(const platform::Message& message) override;
};

}  // namespace tolmeda::desktop
