// Command bars and their controls: toolbars, the menu bar, buttons and
// pop-ups.  Controls belong to the host; a deleted one raises
// kErrObjectDeleted on every later call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::host {

// Control types, with the host's numbers.
enum class ControlType : std::int32_t { kButton = 1, kPopup = 10 };

class CommandBar;
class Controls;

class Control {
 public:
  virtual ~Control() = default;

  virtual ControlType Type() const = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual std::string Tag() const = 0;
  virtual void SetTag(std::string_view tag) = 0;
  // Built-in image number; 0 is none.  Pop-ups have no image (kErrNotSupported).
  virtual std::int32_t FaceId() const = 0;
  virtual void SetFaceId(std::int32_t face_id) = 0;
  virtual bool BeginGroup() const = 0;
  virtual void SetBeginGroup(bool begin_group) = 0;
  // Not stored with any document or template.
  virtual bool Temporary() const = 0;
  // The macro run when the control is chosen (a pop-up: when it opens).
  virtual std::string OnAction() const = 0;
  virtual void SetOnAction(std::string_view macro) = 0;

  virtual void Delete() = 0;
  virtual void SetFocus() = 0;

  // A pop-up's own controls and drop-down bar; other controls raise
  // kErrNotSupported.
  virtual std::shared_ptr<platform::host::Controls> Controls() = 0;
  virtual std::shared_ptr<platform::host::CommandBar> CommandBar() = 0;
};

class Controls {
 public:
  virtual ~Controls() = default;
  virtual std::int32_t Count() const = 0;
  // Index from 1; outside 1..Count() raises kErrInvalidCall.
  virtual std::shared_ptr<Control> Item(std::int32_t index) const = 0;
  // The first control with this caption; none raises kErrInvalidCall.
  virtual std::shared_ptr<Control> Item(std::string_view caption) const = 0;
  // Appends a new control.  Types other than button and pop-up raise
  // kErrInvalidCall.
  virtual std::shared_ptr<Control> Add(ControlType type, bool temporary) = 0;
};

class CommandBar {
 public:
  virtual ~CommandBar() = default;
  // Empty for the drop-down bar of a pop-up.
  virtual std::string Name() const = 0;
  virtual std::shared_ptr<platform::host::Controls> Controls() = 0;
  // The first control of this bar (top level only) with the tag, or empty.
  virtual std::shared_ptr<Control> FindControl(std::string_view tag) = 0;
};

class CommandBars {
 public:
  virtual ~CommandBars() = default;
  virtual std::int32_t Count() const = 0;
  // The bar with this name (letter case ignored); none raises kErrInvalidCall.
  virtual std::shared_ptr<CommandBar> Item(std::string_view name) const = 0;
};

}  // namespace platform::host
