/*
 * Definitions of the shared host state; each starts empty or false.
 */
#include "addin/host/globals.h"

#include "addin/host/AddIn.h"

namespace quorvane::host {

std::shared_ptr<platform::host::Application> word_app;
bool unload_noticed = false;
std::shared_ptr<AddIn> current_addin;
bool template_installed = false;
std::shared_ptr<platform::host::AddIn> template_addin;

}  // namespace quorvane::host
