// How the host loads a COM add-in library and talks to it: the connection
// object's events, late-bound calls from template macros, and the two
// factories every add-in library exports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/host/application.h"
#include "platform/message_box.h"

namespace platform::host {

// How an add-in is connected, with the host's numbers.
enum class ConnectMode : std::int32_t { kAfterStartup = 0, kStartup = 1, kExternal = 2, kCommandLine = 3 };
// Why it is disconnected.
enum class DisconnectMode : std::int32_t { kHostShutdown = 0, kUserClosed = 1 };

// The custom-data array that every connection event carries.
using CustomData = std::vector<std::string>;

// The host's own entry for a connected COM add-in, which it hands to the
// add-in's connection object.
class COMAddIn {
 public:
  virtual ~COMAddIn() = default;
  virtual std::string ProgId() const = 0;
  // The name the host lists the add-in under (its registered FriendlyName).
  virtual std::string Description() const = 0;
};

// The connection object of an add-in.  The host calls, in this order:
// OnConnection; OnStartupComplete when the add-in was connected during the
// host's start-up; OnBeginShutdown when the host begins to close; and
// OnDisconnection.  An event may raise; the host then carries on.
class AddInConnection {
 public:
  virtual ~AddInConnection() = default;
  virtual void OnConnection(const std::shared_ptr<Application>& application, ConnectMode mode,
                            const std::shared_ptr<COMAddIn>& addin_instance, CustomData& custom) = 0;
  virtual void OnAddInsUpdate(CustomData& custom) = 0;
  virtual void OnStartupComplete(CustomData& custom) = 0;
  virtual void OnBeginShutdown(CustomData& custom) = 0;
  virtual void OnDisconnection(DisconnectMode mode, CustomData& custom) = 0;
};

class Dispatch;

// What a late-bound member gives back.
using DispatchValue =
    std::variant<std::monostate, std::string, std::shared_ptr<Dispatch>, std::shared_ptr<Application>>;

// An object reached by member name, as a macro reaches the add-in's public
// objects.  An unknown member raises kErrNotSupported.
class Dispatch {
 public:
  virtual ~Dispatch() = default;
  // Reads a property or calls a method without arguments.
  virtual DispatchValue Invoke(std::string_view member) = 0;
};

// The factories of an add-in library, exported with C linkage.  Each returns
// a new object that the caller owns and destroys with `delete` before the
// library is closed, or null on failure; neither lets an exception out.
using CreateConnectFunction = AddInConnection*();
using CreateGlobalFunction = Dispatch*();
inline constexpr char kCreateConnectExport[] = "CreateConnect";
inline constexpr char kCreateGlobalExport[] = "CreateGlobal";
// Optional: a host whose messages should not go to the standard error stream
// hands the library its own message-box service (not owned).
// Returns the service it replaces (null when that was the library's own).
using SetMessageBoxServiceFunction = platform::MessageBoxService*(platform::MessageBoxService*);
inline constexpr char kSetMessageBoxServiceExport[] = "QuorvaneSetMessageBoxService";

}  // namespace platform::host
