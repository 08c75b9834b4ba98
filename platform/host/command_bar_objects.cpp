/*
 * Implements the host's command bars, control collections and controls as in-memory objects linked
 * by shared pointers. Each ControlsImpl holds its controls in order. A popup control owns a
 * dropdown CommandBarImpl, whose own collection holds the popup's children. Deleting a control,
 * removing a bar or sweeping by owner marks the whole subtree deleted and drops it from its
 * parent. Any later call on a marked control or collection raises kErrObjectDeleted. Edits,
 * additions and Delete report the affected owner string to the shared changed callback.
 */
#include "platform/host/command_bar_objects.h"

#include <algorithm>

#include "platform/host/errors.h"
#include "platform/host/names.h"

namespace platform::host {

namespace {

[[noreturn]] void deleted_object() { raise_host_error(kErrObjectDeleted, "Object has been deleted."); }

}  // namespace

// ControlsImpl

void ControlsImpl::check() const {
  if (deleted_) deleted_object();
}

std::int32_t ControlsImpl::Count() const {
  check();
  return static_cast<std::int32_t>(items_.size());
}

// Indexes are 1-based: Item(1) is items_[0], and 0 or anything above Count raises kErrInvalidCall.
std::shared_ptr<Control> ControlsImpl::Item(std::int32_t index) const {
  check();
  if (index < 1 || index > static_cast<std::int32_t>(items_.size())) {
    raise_host_error(kErrInvalidCall, "Invalid procedure call or argument");
  }
  return items_[index - 1];
}

// Gives the first control whose caption matches by same_name; no match raises kErrInvalidCall
// rather than returning null.
std::shared_ptr<Control> ControlsImpl::Item(std::string_view caption) const {
  check();
  for (const auto& c : items_) {
    if (same_name(c->Caption(), caption)) return c;
  }
  raise_host_error(kErrInvalidCall, "Invalid procedure call or argument");
}

// Controls added through this public call take the collection's own owner_.
std::shared_ptr<Control> ControlsImpl::Add(ControlType type, bool temporary) {
  return add_owned(type, temporary, owner_);
}

std::shared_ptr<ControlImpl> ControlsImpl::add_owned(ControlType type, bool temporary, const std::string& owner) {
  check();
  // Only buttons and popups can be added; any other type raises kErrInvalidCall.
  if (type != ControlType::kButton && type != ControlType::kPopup) {
    raise_host_error(kErrInvalidCall, "Invalid procedure call or argument");
  }
  // The control keeps only a weak link back to this collection, so Delete can remove it without
  // keeping the collection alive.
  auto control = std::make_shared<ControlImpl>(shared_, type, temporary, owner, weak_from_this());
  items_.push_back(control);
  // An unset changed callback simply means no notification.
  if (shared_->changed) shared_->changed(owner);
  return control;
}

void ControlsImpl::delete_owned(const std::string& owner) {
  // An empty owner matches nothing, so unowned controls are never swept.
  if (owner.empty()) return;
  std::vector<std::shared_ptr<ControlImpl>> keep;
  for (auto& c : items_) {
    if (c->owner() == owner) {
      c->mark_deleted();
    } else {
      // A kept popup may still hold controls of this owner, so the sweep descends into its
      // dropdown.
      if (c->dropdown()) c->dropdown()->controls()->delete_owned(owner);
      keep.push_back(std::move(c));
    }
  }
  items_ = std::move(keep);
}

void ControlsImpl::remove(const ControlImpl* control) {
  // Removes by address; ControlImpl::Delete calls this after marking the control.
  std::erase_if(items_, [&](const std::shared_ptr<ControlImpl>& c) { return c.get() == control; });
}

// Marks every control below, nested dropdowns included, then empties the list; the collection
// stays marked from then on.
void ControlsImpl::mark_deleted() {
  deleted_ = true;
  for (auto& c : items_) c->mark_deleted();
  items_.clear();
}

// CommandBarImpl

std::string CommandBarImpl::Name() const {
  // A bar has no deleted flag of its own and counts as deleted once its controls collection is
  // marked.
  controls_->check();
  return name_;
}

std::shared_ptr<Controls> CommandBarImpl::Controls() {
  controls_->check();
  return controls_;
}

// Looks only at the bar's top-level controls and compares tags exactly; no match gives null, not
// an error.
std::shared_ptr<Control> CommandBarImpl::FindControl(std::string_view tag) {
  controls_->check();
  for (const auto& c : controls_->items()) {
    if (c->Tag() == tag) return c;
  }
  return nullptr;
}

// ControlImpl

ControlImpl::ControlImpl(std::shared_ptr<BarsShared> shared, ControlType type, bool temporary, std::string owner,
                         std::weak_ptr<ControlsImpl> parent)
    : shared_(std::move(shared)), type_(type), temporary_(temporary), owner_(std::move(owner)), parent_(std::move(parent)) {
  // Only a popup gets a dropdown, an unnamed bar with the same owner; Controls and CommandBar
  // raise kErrNotSupported on other controls.
  if (type_ == ControlType::kPopup) dropdown_ = std::make_shared<CommandBarImpl>(shared_, "", owner_);
}

void ControlImpl::check() const {
  if (deleted_) deleted_object();
}

void ControlImpl::changed() const {
  if (shared_->changed) shared_->changed(owner_);
}

ControlType ControlImpl::Type() const {
  check();
  return type_;
}

std::string ControlImpl::Caption() const {
  check();
  return caption_;
}

void ControlImpl::SetCaption(std::string_view caption) {
  check();
  caption_ = caption;
  changed();
}

std::string ControlImpl::Tag() const {
  check();
  return tag_;
}

void ControlImpl::SetTag(std::string_view tag) {
  check();
  tag_ = tag;
  changed();
}

std::int32_t ControlImpl::FaceId() const {
  check();
  // Popups have no face, so reading or setting FaceId on one raises kErrNotSupported.
  if (type_ == ControlType::kPopup) raise_host_error(kErrNotSupported, "Object doesn't support this property or method");
  return face_id_;
}

void ControlImpl::SetFaceId(std::int32_t face_id) {
  check();
  if (type_ == ControlType::kPopup) raise_host_error(kErrNotSupported, "Object doesn't support this property or method");
  face_id_ = face_id;
  changed();
}

bool ControlImpl::BeginGroup() const {
  check();
  return begin_group_;
}

void ControlImpl::SetBeginGroup(bool begin_group) {
  check();
  begin_group_ = begin_group;
  changed();
}

bool ControlImpl::Temporary() const {
  check();
  return temporary_;
}

std::string ControlImpl::OnAction() const {
  check();
  return on_action_;
}

void ControlImpl::SetOnAction(std::string_view macro) {
  check();
  on_action_ = macro;
  changed();
}

void ControlImpl::Delete() {
  check();
  // keep_alive holds this object while the parent's remove drops what may be the last other shared
  // pointer to it, so changed() below still runs on a live object.
  auto keep_alive = shared_from_this();
  mark_deleted();
  // If the parent collection is already gone, the control is only marked.
  if (auto parent = parent_.lock()) parent->remove(this);
  changed();
}

void ControlImpl::SetFocus() {
  check();
  // Focus is kept as a weak pointer, so it never keeps a deleted control alive.
  shared_->focused = weak_from_this();
}

std::shared_ptr<Controls> ControlImpl::Controls() {
  check();
  if (!dropdown_) raise_host_error(kErrNotSupported, "Object doesn't support this property or method");
  return dropdown_->controls();
}

std::shared_ptr<CommandBar> ControlImpl::CommandBar() {
  check();
  if (!dropdown_) raise_host_error(kErrNotSupported, "Object doesn't support this property or method");
  return dropdown_;
}

void ControlImpl::mark_deleted() {
  deleted_ = true;
  if (dropdown_) dropdown_->controls()->mark_deleted();
}

// CommandBarsImpl

std::int32_t CommandBarsImpl::Count() const { return static_cast<std::int32_t>(bars_.size()); }

// Unlike FindControl, a missing bar raises kErrInvalidCall instead of giving null.
std::shared_ptr<CommandBar> CommandBarsImpl::Item(std::string_view name) const {
  if (auto bar = find_bar(name)) return bar;
  raise_host_error(kErrInvalidCall, "Invalid procedure call or argument");
}

std::shared_ptr<CommandBarImpl> CommandBarsImpl::find_bar(std::string_view name) const {
  for (const auto& b : bars_) {
    if (same_name(b->Name(), name)) return b;
  }
  return nullptr;
}

// Adding a name that already exists returns the existing bar, which keeps its original owner.
std::shared_ptr<CommandBarImpl> CommandBarsImpl::add_bar(std::string_view name, const std::string& owner) {
  if (auto bar = find_bar(name)) return bar;
  return bars_.emplace_back(std::make_shared<CommandBarImpl>(shared_, std::string(name), owner));
}

// Gives false when no bar has the name; otherwise the bar's controls are marked deleted before the
// bar leaves the list, so references still held to them raise.
bool CommandBarsImpl::remove_bar(std::string_view name) {
  auto it = std::find_if(bars_.begin(), bars_.end(), [&](const auto& b) { return same_name(b->Name(), name); });
  if (it == bars_.end()) return false;
  (*it)->controls()->mark_deleted();
  bars_.erase(it);
  return true;
}

void CommandBarsImpl::remove_owned(const std::string& owner) {
  std::vector<std::shared_ptr<CommandBarImpl>> keep;
  for (auto& b : bars_) {
    // With an empty owner no bar is removed, and delete_owned returns at once. Otherwise bars of
    // other owners stay but lose this owner's controls, nested ones included.
    if (!owner.empty() && b->owner() == owner) {
      b->controls()->mark_deleted();
    } else {
      b->controls()->delete_owned(owner);
      keep.push_back(std::move(b));
    }
  }
  bars_ = std::move(keep);
}

}  // namespace platform::host
