/*
 * Loads the add-in library and drives it through the host's connection events. connect() opens the
 * library, looks up the two factory exports and the optional message-box and window-toolkit
 * setters, hands over the message service and toolkit, then creates the connection and global
 * objects and fires the start-up events. disconnect() fires the shutdown events and takes
 * everything down in a fixed order: windows, then objects, then the message service, and the
 * library last. guarded() turns each event's exception into a log line, so a failing event never
 * stops the ones after it.
 */
#include "office/addin_loader.h"

#include <exception>
#include <stdexcept>

#include "addin/host/exports.h"
#include "platform/runtime_error.h"

namespace office {

namespace ph = platform::host;

namespace {

// The host's own entry for the connected add-in.
class Entry : public ph::COMAddIn {
 public:
  std::string ProgId() const override { return "Quorvane.Connect"; }
  std::string Description() const override { return "Tolmeda EU/FR Hiztegia"; }
};

}  // namespace

AddInLoader::AddInLoader(std::string library, platform::MessageBoxService& messages)
    : path_(std::move(library)), messages_(messages) {}

// Tears down through disconnect(), so the add-in's objects are released before the library holding
// their code is unloaded, even when the caller never disconnected.
AddInLoader::~AddInLoader() { disconnect(); }

// Runs one host event and turns any exception into one log line; e.g. a RuntimeError with number
// 5, source "S" and description "d" during "OnConnection" logs "OnConnection failed: 5 S: d".
template <typename Event>
void AddInLoader::guarded(const char* event, Event&& run) {
  try {
    run();
  } catch (const platform::RuntimeError& e) {
    log_.push_back(std::string(event) + " failed: " + std::to_string(e.number()) + " " + e.source() + ": " +
                   e.description());
  } catch (const std::exception& e) {
    log_.push_back(std::string(event) + " failed: " + e.what());
  } catch (...) {
    log_.push_back(std::string(event) + " failed");
  }
}

void AddInLoader::install_toolkit() {
  try {
    // On a version mismatch set_toolkit_ stays null, so disconnect() never calls into the
    // library's window code.
    auto* version = library_->entry<QuorvaneWindowViewsVersionFunction>("QuorvaneWindowViewsVersion");
    if (version() != quorvane::ui::kWindowViewsVersion) {
      log_.push_back(path_ + " was built for other window views: its windows stay hidden");
      return;
    }
    set_toolkit_ = library_->entry<QuorvaneSetWindowToolkitFunction>("QuorvaneSetWindowToolkit");
    set_toolkit_(toolkit_);
  } catch (const platform::RuntimeError&) {
    set_toolkit_ = nullptr;  // a library without windows of its own
  }
}

bool AddInLoader::connect(const std::shared_ptr<ph::Application>& application) {
  // A second connect() while connected reuses the loaded library instead of loading it again.
  if (connect_) return true;
  try {
    library_ = std::make_unique<platform::DynamicLibrary>(path_);
    auto* create_connect = library_->entry<ph::CreateConnectFunction>(ph::kCreateConnectExport);
    auto* create_global = library_->entry<ph::CreateGlobalFunction>(ph::kCreateGlobalExport);
    try {
      set_messages_ = library_->entry<ph::SetMessageBoxServiceFunction>(ph::kSetMessageBoxServiceExport);
    } catch (const platform::RuntimeError&) {
      set_messages_ = nullptr;  // its messages then go to the standard error stream
    }
    // The message service and toolkit are handed over before the factories run, so anything the
    // add-in shows while its objects are being made already goes there.
    if (set_messages_ != nullptr) set_messages_(&messages_);
    if (toolkit_ != nullptr) install_toolkit();
    connect_.reset(create_connect());
    global_.reset(create_global());
    // The null check comes after both factories have run; the thrown error goes through the same
    // failure path as a missing export.
    if (!connect_) throw std::runtime_error("the library made no connection object");
  } catch (const platform::RuntimeError& e) {
    log_.push_back(path_ + " could not be loaded: " + e.description());
    // Undoes whatever part of the loading succeeded, ending with the library unloaded.
    disconnect();
    return false;
  } catch (const std::exception& e) {
    log_.push_back(path_ + " could not be loaded: " + e.what());
    disconnect();
    return false;
  }
  // One CustomData is passed to both start-up events.
  ph::CustomData custom;
  auto entry = std::make_shared<Entry>();
  guarded("OnConnection", [&] { connect_->OnConnection(application, ph::ConnectMode::kStartup, entry, custom); });
  guarded("OnStartupComplete", [&] { connect_->OnStartupComplete(custom); });
  return true;
}

void AddInLoader::disconnect() {
  if (connect_) {
    ph::CustomData custom;
    guarded("OnBeginShutdown", [&] { connect_->OnBeginShutdown(custom); });
    guarded("OnDisconnection", [&] { connect_->OnDisconnection(ph::DisconnectMode::kHostShutdown, custom); });
  }
  // The windows still loaded go with the toolkit, before their code does.
  if (set_toolkit_ != nullptr) guarded("Unloading the windows", [&] { set_toolkit_(nullptr); });
  // Cleared, so a second disconnect() (the destructor after an explicit call) skips the toolkit
  // call.
  set_toolkit_ = nullptr;
  // Objects first, then the library that holds their code.
  connect_.reset();
  global_.reset();
  // The library is told to drop its pointer to the message service before it is unloaded.
  if (set_messages_ != nullptr) set_messages_(nullptr);
  set_messages_ = nullptr;
  library_.reset();
}

}  // namespace office
