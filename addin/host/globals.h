// The values the add-in's host integration shares, from connection to
// disconnection.  Everything runs on the host's one thread.
#pragma once

#include <memory>

#include "platform/host/application.h"

namespace quorvane::host {

class AddIn;

// The host application; every part that talks to the host goes through it.
extern std::shared_ptr<platform::host::Application> word_app;
// The user has been told that the add-in's toolbar is gone.
extern bool unload_noticed;
// The one AddIn object, from start-up complete to begin-shutdown; empty when
// its start-up failed.
extern std::shared_ptr<AddIn> current_addin;
// The working template's entry among the host's add-ins, kept by
// AddIn::Startup.
extern bool template_installed;
extern std::shared_ptr<platform::host::AddIn> template_addin;

}  // namespace quorvane::host
