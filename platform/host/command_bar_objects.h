// Command bars as a host keeps them, whatever shows them: the in-memory
// host's, and the office's view of its toolbar and menu.  Every bar and control remembers the
// template that made it ("" for the host's own), so that unloading a
// template takes its bars and controls away, and a change under a
// template's control marks that template as changed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/command_bars.h"

namespace platform::host {

class ControlImpl;
class ControlsImpl;
class CommandBarImpl;

// What every bar and control of one host shares.
struct BarsShared {
  // Called with the owner of a control that was added, changed or deleted.
  std::function<void(const std::string& owner)> changed;
  std::weak_ptr<ControlImpl> focused;
};

class ControlsImpl : public Controls, public std::enable_shared_from_this<ControlsImpl> {
 public:
  ControlsImpl(std::shared_ptr<BarsShared> shared, std::string owner)
      : shared_(std::move(shared)), owner_(std::move(owner)) {}

  std::int32_t Count() const override;
  std::shared_ptr<Control> Item(std::int32_t index) const override;
  std::shared_ptr<Control> Item(std::string_view caption) const override;
  std::shared_ptr<Control> Add(ControlType type, bool temporary) override;

  // A control made by `owner` (a template's full name).
  std::shared_ptr<ControlImpl> add_owned(ControlType type, bool temporary, const std::string& owner);
  const std::vector<std::shared_ptr<ControlImpl>>& items() const { return items_; }
  // Deletes every control made by `owner`, at any depth.
  void delete_owned(const std::string& owner);
  void remove(const ControlImpl* control);
  void mark_deleted();
  void check() const;

 private:
  std::shared_ptr<BarsShared> shared_;
  std::string owner_;
  std::vector<std::shared_ptr<ControlImpl>> items_;
  bool deleted_ = false;
};

class CommandBarImpl : public CommandBar {
 public:
  CommandBarImpl(std::shared_ptr<BarsShared> shared, std::string name, std::string owner)
      : name_(std::move(name)), owner_(owner), controls_(std::make_shared<ControlsImpl>(std::move(shared), owner)) {}

  std::string Name() const override;
  std::shared_ptr<platform::host::Controls> Controls() override;
  std::shared_ptr<Control> FindControl(std::string_view tag) override;

  const std::string& owner() const { return owner_; }
  const std::shared_ptr<ControlsImpl>& controls() const { return controls_; }

 private:
  std::string name_;
  std::string owner_;
  std::shared_ptr<ControlsImpl> controls_;
};

class ControlImpl : public Control, public std::enable_shared_from_this<ControlImpl> {
 public:
  ControlImpl(std::shared_ptr<BarsShared> shared, ControlType type, bool temporary,
              std::string owner, std::weak_ptr<ControlsImpl> parent);

  ControlType Type() const override;
  std::string Caption() const override;
  void SetCaption(std::string_view caption) override;
  std::string Tag() const override;
  void SetTag(std::string_view tag) override;
  std::int32_t FaceId() const override;
  void SetFaceId(std::int32_t face_id) override;
  bool BeginGroup() const override;
  void SetBeginGroup(bool begin_group) override;
  bool Temporary() const override;
  std::string OnAction() const override;
  void SetOnAction(std::string_view macro) override;
  void Delete() override;
  void SetFocus() override;
  std::shared_ptr<platform::host::Controls> Controls() override;
  std::shared_ptr<platform::host::CommandBar> CommandBar() override;

  const std::string& owner() const { return owner_; }
  bool deleted() const { return deleted_; }
  // The pop-up's own controls; null for a button.
  const std::shared_ptr<CommandBarImpl>& dropdown() const { return dropdown_; }
  void mark_deleted();

 private:
  void check() const;
  void changed() const;

  std::shared_ptr<BarsShared> shared_;
  ControlType type_;
  bool temporary_;
  std::string owner_;
  std::weak_ptr<ControlsImpl> parent_;
  std::shared_ptr<CommandBarImpl> dropdown_;
  std::string caption_;
  std::string tag_;
  std::int32_t face_id_ = 0;
  bool begin_group_ = false;
  std::string on_action_;
  bool deleted_ = false;
};

class CommandBarsImpl : public CommandBars {
 public:
  explicit CommandBarsImpl(std::shared_ptr<BarsShared> shared) : shared_(std::move(shared)) {}

  std::int32_t Count() const override;
  std::shared_ptr<CommandBar> Item(std::string_view name) const override;

  // The bar with this name, made for `owner` when there is none yet.
  std::shared_ptr<CommandBarImpl> add_bar(std::string_view name, const std::string& owner);
  std::shared_ptr<CommandBarImpl> find_bar(std::string_view name) const;
  // Removes a bar with everything on it; false when there is none.
  bool remove_bar(std::string_view name);
  // Removes every bar and control that `owner` made.
  void remove_owned(const std::string& owner);
  const std::shared_ptr<BarsShared>& shared() const { return shared_; }
  const std::vector<std::shared_ptr<CommandBarImpl>>& bars() const { return bars_; }

 private:
  std::shared_ptr<BarsShared> shared_;
  std::vector<std::shared_ptr<CommandBarImpl>> bars_;
};

}  // namespace platform::host
