// The host application and its documents, as the add-in sees them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/command_bars.h"
#include "platform/host/range.h"

namespace platform::host {

// Document kinds, with the host's numbers.
enum class DocumentKind : std::int32_t { kNotSpecified = 0, kLetter = 1, kEmail = 2 };

class Document {
 public:
  virtual ~Document() = default;
  virtual std::string Name() const = 0;
  virtual DocumentKind Kind() const = 0;
  // The command bars in this document's context.
  virtual std::shared_ptr<platform::host::CommandBars> CommandBars() = 0;
  virtual std::unique_ptr<Ranges> Sentences() const = 0;
  // The whole text, final paragraph mark included.
  virtual std::unique_ptr<Range> Content() const = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual std::unique_ptr<Range> Selection() const = 0;
};

class Template {
 public:
  virtual ~Template() = default;
  virtual std::string Name() const = 0;
  virtual std::string FullName() const = 0;
  // False while the template has changes the host would offer to save.
  virtual bool Saved() const = 0;
  virtual void SetSaved(bool saved) = 0;
};

class Templates {
 public:
  virtual ~Templates() = default;
  virtual std::int32_t Count() const = 0;
  // By full path or file name; none raises kErrNoSuchMember.
  virtual std::shared_ptr<Template> Item(std::string_view name) const = 0;
};

// A template add-in known to the host.
class AddIn {
 public:
  virtual ~AddIn() = default;
  virtual std::string Name() const = 0;
  virtual std::string Path() const = 0;
  virtual bool Installed() const = 0;
  // Unloads the template (its bars, controls and macros go) and forgets it.
  virtual void Delete() = 0;
};

class AddIns {
 public:
  virtual ~AddIns() = default;
  virtual std::int32_t Count() const = 0;
  // By file name or full path; none raises kErrNoSuchMember.
  virtual std::shared_ptr<AddIn> Item(std::string_view name) const = 0;
  // Adds the template at `path` (or finds it when already added) and, with
  // `install`, loads it.  A file that cannot be read or is not a template
  // raises kErrInvalidCall.
  virtual std::shared_ptr<AddIn> Add(std::string_view path, bool install) = 0;
};

class Language {
 public:
  virtual ~Language() = default;
  virtual std::int32_t ID() const = 0;
  // The language's name in the user's interface language.
  virtual std::string NameLocal() const = 0;
};

class Languages {
 public:
  virtual ~Languages() = default;
  // An unknown identifier raises kErrNoSuchMember.
  virtual std::shared_ptr<Language> Item(std::int32_t id) const = 0;
};

// Receivers of the application's events.  Handlers run on the host's one
// thread, inside the call that caused the event.
class ApplicationEvents {
 public:
  virtual ~ApplicationEvents() = default;
  virtual void DocumentBeforeClose(Document& /*doc*/, bool& /*cancel*/) {}
  virtual void WindowSelectionChange(Range& /*selection*/) {}
};

// Ends an event subscription when dropped (or at `reset`).  Safe to drop
// after the application is gone.
class EventSubscription {
 public:
  EventSubscription() = default;
  explicit EventSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ~EventSubscription() { reset(); }
  EventSubscription(EventSubscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
    other.cancel_ = nullptr;
  }
  EventSubscription& operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::move(other.cancel_);
      other.cancel_ = nullptr;
    }
    return *this;
  }
  void reset() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

class Application {
 public:
  virtual ~Application() = default;

  // No document open raises kErrNoDocument.
  virtual std::shared_ptr<Document> ActiveDocument() const = 0;
  virtual std::shared_ptr<Window> ActiveWindow() const = 0;
  // The active window's selection; empty (Nothing) when no document is open.
  virtual std::unique_ptr<Range> Selection() const = 0;

  virtual std::shared_ptr<platform::host::CommandBars> CommandBars() = 0;
  // Where changes to command bars are kept: a document.
  virtual void SetCustomizationContext(const std::shared_ptr<Document>& context) = 0;
  virtual std::shared_ptr<platform::host::Templates> Templates() = 0;
  virtual std::shared_ptr<platform::host::AddIns> AddIns() = 0;
  virtual std::shared_ptr<platform::host::Languages> Languages() = 0;

  // "9.0", "10.0", ...
  virtual std::string Version() const = 0;
  virtual std::string StatusBar() const = 0;
  virtual void SetStatusBar(std::string_view text) = 0;

  // Sends the application's events to `sink` until the subscription is
  // dropped.  `sink` must outlive the subscription.
  virtual EventSubscription Subscribe(ApplicationEvents& sink) = 0;
};

}  // namespace platform::host
