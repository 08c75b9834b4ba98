/*
 * Gives the add-in's Templates and AddIns collections as thin views over one shared
 * TemplateAddIns, which holds the loaded templates, the added add-ins, the macros of installed
 * ones and the command bars. Adding reads a template file once per path. Installing lists the
 * add-in as a template, builds its bars and controls with its path as owner and registers its
 * macros, and uninstalling takes each of those away again by that owner. Control changes reach the
 * host through the callback made in make, which marks the owning template unsaved before passing
 * the notice on. Views hold the state objects themselves, so what a caller sets through one view
 * every other view sees.
 */
#include "platform/host/template_addins.h"

#include <algorithm>
#include <stdexcept>

#include "platform/host/errors.h"
#include "platform/host/names.h"

namespace platform::host {

namespace {

std::string file_name_of(std::string_view path) {
  // Only '/' separates folders here: "dir/T.dotm" gives "T.dotm", and a path without a slash is
  // its own file name.
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

[[noreturn]] void no_such_member() {
  // Being noreturn lets the Item lookups end without a return after it.
  raise_host_error(kErrNoSuchMember, "The requested member of the collection does not exist.");
}

class TemplateView : public Template {
 public:
  // The view shares the template's state, so SetSaved changes what the host and every other view
  // see. It keeps that state alive even after the template is no longer listed.
  explicit TemplateView(std::shared_ptr<TemplateState> t) : t_(std::move(t)) {}
  std::string Name() const override { return file_name_of(t_->full_name); }
  std::string FullName() const override { return t_->full_name; }
  bool Saved() const override { return t_->saved; }
  void SetSaved(bool saved) override { t_->saved = saved; }

 private:
  std::shared_ptr<TemplateState> t_;
};

class TemplatesView : public Templates {
 public:
  explicit TemplatesView(std::shared_ptr<TemplateAddIns> all) : all_(std::move(all)) {}
  // Counts every loaded template: those loaded by the host and those of installed add-ins.
  std::int32_t Count() const override { return static_cast<std::int32_t>(all_->loaded_templates().size()); }
  std::shared_ptr<Template> Item(std::string_view name) const override {
    if (auto t = all_->find_template(name)) return std::make_shared<TemplateView>(t);
    no_such_member();
  }

 private:
  std::shared_ptr<TemplateAddIns> all_;
};

class AddInView : public AddIn {
 public:
  AddInView(std::weak_ptr<TemplateAddIns> all, std::shared_ptr<TemplateAddInState> addin)
      : all_(std::move(all)), addin_(std::move(addin)) {}
  std::string Name() const override { return file_name_of(addin_->path); }
  std::string Path() const override {
    // The folder part without its final slash: "/startup/T.dotm" gives "/startup", and a bare file
    // name gives an empty path.
    const auto slash = addin_->path.find_last_of('/');
    return slash == std::string::npos ? std::string() : addin_->path.substr(0, slash);
  }
  bool Installed() const override { return addin_->installed; }
  void Delete() override {
    // The view holds the host state weakly, so a view kept after that state is gone raises
    // object-deleted instead of keeping it alive.
    auto all = all_.lock();
    if (!all) raise_host_error(kErrObjectDeleted, "Object has been deleted.");
    all->remove(addin_);
  }

 private:
  std::weak_ptr<TemplateAddIns> all_;
  std::shared_ptr<TemplateAddInState> addin_;
};

class AddInsView : public AddIns {
 public:
  explicit AddInsView(std::shared_ptr<TemplateAddIns> all) : all_(std::move(all)) {}
  std::int32_t Count() const override { return static_cast<std::int32_t>(all_->entries().size()); }
  std::shared_ptr<AddIn> Item(std::string_view name) const override {
    for (const auto& a : all_->entries()) {
      // A full path or a bare file name matches, ignoring case, and the first add-in in adding
      // order wins.
      if (same_name(a->path, name) || same_name(file_name_of(a->path), name)) {
        return std::make_shared<AddInView>(all_, a);
      }
    }
    no_such_member();
  }
  std::shared_ptr<AddIn> Add(std::string_view path, bool install) override {
    // Adding a path already known gives a new view of the same state.
    return std::make_shared<AddInView>(all_, all_->add(path, install));
  }

 private:
  std::shared_ptr<TemplateAddIns> all_;
};

}  // namespace

std::shared_ptr<TemplateAddIns> TemplateAddIns::make(std::function<void()> bars_changed) {
  // The constructor is private, which make_shared cannot reach, hence plain new.
  std::shared_ptr<TemplateAddIns> all(new TemplateAddIns);
  all->bars_changed_ = std::move(bars_changed);
  auto shared = std::make_shared<BarsShared>();
  // The callback captures the object weakly. It is stored in BarsShared, which the command bars
  // own, and this object owns the bars, so a strong capture would keep all of them alive for ever.
  std::weak_ptr<TemplateAddIns> weak = all;
  shared->changed = [weak](const std::string& owner) {
    auto self = weak.lock();
    if (!self) return;
    // An empty owner is a host control: nothing is marked, but the notice still goes out.
    if (!owner.empty()) {
      if (auto t = self->find_template(owner)) t->saved = false;
    }
    self->changed();
  };
  all->bars_ = std::make_shared<CommandBarsImpl>(shared);
  return all;
}

void TemplateAddIns::changed() const {
  if (bars_changed_) bars_changed_();
}

void TemplateAddIns::load_template(std::string full_name) {
  auto t = std::make_shared<TemplateState>();
  t->full_name = std::move(full_name);
  // There is no check for a name already loaded, and the new template starts as saved.
  templates_.push_back(std::move(t));
}

std::shared_ptr<Templates> TemplateAddIns::templates() { return std::make_shared<TemplatesView>(shared_from_this()); }

std::shared_ptr<AddIns> TemplateAddIns::addins() { return std::make_shared<AddInsView>(shared_from_this()); }

std::shared_ptr<TemplateState> TemplateAddIns::find_template(std::string_view name) const {
  for (const auto& t : templates_) {
    if (same_name(t->full_name, name) || same_name(file_name_of(t->full_name), name)) return t;
  }
  return nullptr;
}

std::optional<MacroEntry> TemplateAddIns::find_macro(std::string_view name) const {
  // Case is ignored and the first match in install order is returned, so among templates with the
  // same macro name the one installed first wins.
  for (const MacroEntry& m : macros_) {
    if (same_name(m.definition.name, name)) return m;
  }
  return std::nullopt;
}

std::shared_ptr<TemplateAddInState> TemplateAddIns::find_addin(std::string_view name) const {
  for (const auto& a : addins_) {
    // Because a bare file name matches, add("T.dotm") returns an add-in added as "dir/T.dotm"
    // without reading any file.
    if (same_name(a->path, name) || same_name(file_name_of(a->path), name)) return a;
  }
  return nullptr;
}

std::shared_ptr<TemplateAddInState> TemplateAddIns::add(std::string_view path, bool install_it) {
  auto addin = find_addin(path);
  if (!addin) {
    addin = std::make_shared<TemplateAddInState>();
    addin->path = std::string(path);
    try {
      // Only std::invalid_argument from reading is turned into the host error, and in that case
      // the add-in is not listed.
      addin->definition = read_template_file(addin->path);
    } catch (const std::invalid_argument& e) {
      raise_host_error(kErrInvalidCall, std::string("Cannot add the template: ") + e.what());
    }
    addins_.push_back(addin);
  }
  // Installing applies to a new or an existing add-in, so Add with install on one already added
  // installs it.
  if (install_it) install(*addin);
  return addin;
}

void TemplateAddIns::install(TemplateAddInState& addin) {
  if (addin.installed) return;
  auto t = std::make_shared<TemplateState>();
  t->full_name = addin.path;
  // The template is listed before its controls are built, so any change notice raised while
  // building finds it.
  templates_.push_back(t);
  for (const BarDefinition& bar_def : addin.definition.bars) {
    // add_bar reuses a bar of the same name whoever made it, so the add-in's controls may join an
    // existing bar while each control still carries the add-in's path as owner.
    build_controls(*bars_->add_bar(bar_def.name, addin.path)->controls(), bar_def.controls, addin.path);
  }
  for (const MacroDefinition& m : addin.definition.macros) {
    macros_.push_back(MacroEntry{m, addin.definition.reference, addin.path});
  }
  addin.installed = true;
  // Reset after building, so the freshly installed template reads as unchanged whatever the build
  // marked.
  t->saved = true;
  changed();
}

void TemplateAddIns::uninstall(TemplateAddInState& addin) {
  if (!addin.installed) return;
  // Bars and controls, macros and templates are all matched by the add-in's path. Templates here
  // are compared exactly, not ignoring case.
  bars_->remove_owned(addin.path);
  std::erase_if(macros_, [&](const MacroEntry& m) { return m.owner == addin.path; });
  std::erase_if(templates_, [&](const auto& t) { return t->full_name == addin.path; });
  addin.installed = false;
  changed();
}

void TemplateAddIns::remove(const std::shared_ptr<TemplateAddInState>& addin) {
  auto it = std::find(addins_.begin(), addins_.end(), addin);
  // Compared by identity, so a second Delete of the same add-in lands here.
  if (it == addins_.end()) raise_host_error(kErrObjectDeleted, "Object has been deleted.");
  uninstall(*addin);
  // uninstall leaves addins_ alone, so the iterator found above is still valid.
  addins_.erase(it);
}

void TemplateAddIns::remove_all() {
  // Each installed add-in sends its own change notice.
  for (auto& a : addins_) uninstall(*a);
  addins_.clear();
}

}  // namespace platform::host
