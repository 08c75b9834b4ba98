// Templates and template add-ins as a host keeps them: the templates it has
// loaded, the add-ins added from template files (installed or not), the
// macros of the installed ones, and the command bars on which installing
// builds their bars and controls.  Every host keeps one; the Templates and
// AddIns collections that the add-in sees are views of it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/application.h"
#include "platform/host/command_bar_objects.h"
#include "platform/host/template_file.h"

namespace platform::host {

struct TemplateState {
  std::string full_name;
  bool saved = true;
};

struct TemplateAddInState {
  std::string path;  // as given to AddIns.Add
  TemplateDefinition definition;
  bool installed = false;
};

// A macro of an installed template.
struct MacroEntry {
  MacroDefinition definition;
  std::string reference;  // the library whose objects it calls
  std::string owner;      // the template's full name
};

class TemplateAddIns : public std::enable_shared_from_this<TemplateAddIns> {
 public:
  // Also makes the host's (empty) command bars.  `bars_changed` (may be
  // empty) hears of every change to them after the template that owns the
  // changed control, if any, was marked as changed.
  static std::shared_ptr<TemplateAddIns> make(std::function<void()> bars_changed);

  const std::shared_ptr<CommandBarsImpl>& bars() const { return bars_; }
  // A template the host loads itself, such as its normal template.
  void load_template(std::string full_name);

  // The collections as the add-in sees them.
  std::shared_ptr<Templates> templates();
  std::shared_ptr<AddIns> addins();

  const std::vector<std::shared_ptr<TemplateState>>& loaded_templates() const { return templates_; }
  // A template by its full name or its file name, or null.
  std::shared_ptr<TemplateState> find_template(std::string_view name) const;
  // A copy of the macro of that name, since running it may unload its
  // template; nothing when no installed template has it.
  std::optional<MacroEntry> find_macro(std::string_view name) const;
  // The add-ins in the order they were added.
  const std::vector<std::shared_ptr<TemplateAddInState>>& entries() const { return addins_; }

  // AddIns.Add: reads the template file the first time a path is added; a
  // file that cannot be read raises the host's invalid-call error.
  std::shared_ptr<TemplateAddInState> add(std::string_view path, bool install);
  void install(TemplateAddInState& addin);
  void uninstall(TemplateAddInState& addin);
  // AddIn.Delete: uninstalls and forgets it; raises the host's
  // object-deleted error when it is gone already.
  void remove(const std::shared_ptr<TemplateAddInState>& addin);
  // Uninstalls and forgets every add-in, as the host does when it closes.
  void remove_all();

 private:
  TemplateAddIns() = default;
  std::shared_ptr<TemplateAddInState> find_addin(std::string_view name) const;
  void changed() const;

  std::shared_ptr<CommandBarsImpl> bars_;
  std::function<void()> bars_changed_;
  std::vector<std::shared_ptr<TemplateState>> templates_;
  std::vector<std::shared_ptr<TemplateAddInState>> addins_;
  std::vector<MacroEntry> macros_;
};

}  // namespace platform::host
