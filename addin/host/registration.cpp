/*
 * Writes and deletes the add-in's registry entries: its class registration under the classes root,
 * its entry under the host's add-ins key, and the machine-wide LoadBehavior value.
 */
#include "addin/host/registration.h"

namespace quorvane::host {
namespace {

namespace ph = platform::host;

// Joins a root and a subkey with a backslash, the registry's path separator.
std::string key(const char* root, const std::string& rest) { return std::string(root) + "\\" + rest; }

}  // namespace

void register_addin(ph::Registry& registry, const std::string& library_path) {
  const std::string clsid_key = key(ph::kClassesRootKey, std::string("CLSID\\") + kClassId);
  registry.set_value(key(ph::kClassesRootKey, kProgId), ph::kDefaultValueName, kDisplayName);
  registry.set_value(key(ph::kClassesRootKey, std::string(kProgId) + "\\CLSID"), ph::kDefaultValueName, kClassId);
  // The ProgID points to the class id, and the class id points back to the ProgID and, through
  // InprocServer32, to the library the host loads.
  registry.set_value(clsid_key, ph::kDefaultValueName, kProgId);
  registry.set_value(clsid_key + "\\ProgID", ph::kDefaultValueName, kProgId);
  registry.set_value(clsid_key + "\\InprocServer32", ph::kDefaultValueName, library_path);

  const std::string addin_key = key(ph::kWordAddinsKey, kProgId);
  registry.set_value(addin_key, "FriendlyName", kDisplayName);
  registry.set_value(addin_key, "Description", kDescription);
  registry.set_value(addin_key, "LoadBehavior", kLoadBehaviour);
  registry.set_value(key(ph::kMachineWordAddinsKey, kProgId), "LoadBehavior", kLoadBehaviour);
}

bool unregister_addin(ph::Registry& registry) {
  bool removed = false;
  // The |= lets every delete run even after one finds nothing; the result is true when any key was
  // removed.
  removed |= registry.delete_key(key(ph::kClassesRootKey, kProgId));
  removed |= registry.delete_key(key(ph::kClassesRootKey, std::string("CLSID\\") + kClassId));
  removed |= registry.delete_key(key(ph::kWordAddinsKey, kProgId));
  removed |= registry.delete_key(key(ph::kMachineWordAddinsKey, kProgId));
  return removed;
}

}  // namespace quorvane::host
