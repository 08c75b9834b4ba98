// tolmeda register ... and tolmeda popup ...: the in-memory host with the
// add-in library.
#include "cli/host_commands.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "addin/core/addin_folder.h"
#include "addin/host/registration.h"
#include "addin/host/temporary_registry.h"
#include "addin/ui/popup.h"
#include "cli/commands.h"
#include "cli/help.h"
#include "cli/messages.h"
#include "hostsim/host.h"
#include "hostsim/languages.h"
#include "hostsim/snapshot.h"
#include "platform/host/errors.h"
#include "platform/host/registry.h"
#include "platform/text.h"

namespace tolmeda::cli {

namespace fs = std::filesystem;
namespace ph = platform::host;
using hostsim::DocumentOptions;
using hostsim::find_language;
using hostsim::format_json;
using hostsim::format_tree;
using hostsim::Host;
using hostsim::LanguageInfo;
using hostsim::MacroResult;
using hostsim::snapshot;

namespace {

constexpr char kAddinLibrary[] = "libquorvane.so";

constexpr char kRegisterUsage[] = "register";
constexpr char kPopupUsage[] = "popup";

// Where the add-in puts its popup, as a user would find it.
using quorvane::ui::kMenuBarName;
using quorvane::ui::kMenuCaption;
using quorvane::ui::kMenuPopupCaption;
using quorvane::ui::kPopupTag;
using quorvane::ui::kToolbarName;

// The reason, then the command's usage line.
int usage(std::ostream& err, const char* command, const std::string& why) {
  err << "tolmeda: " << why << '\n' << usage_line(command);
  return kExitUsage;
}

std::optional<std::int32_t> number(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || p != end || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::string default_registry_path() {
  if (const char* r = std::getenv("TOLMEDA_REGISTRY"); r != nullptr && *r != '\0') return r;
  fs::path config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0') {
    config = x;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    config = fs::path(home) / ".config";
  } else {
    config = ".";
  }
  return (config / "tolmeda" / "registry.ini").string();
}

int register_command(const std::vector<std::string>& args, const std::string& default_library, std::ostream& out,
                     std::ostream& err) {
  std::string registry_path = default_registry_path();
  std::string library;
  bool unregister = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--registry") {
      if (++i == args.size()) return usage(err, kRegisterUsage, message(Message::kOptionNeedsValue, {a}));
      registry_path = args[i];
    } else if (a == "--unregister") {
      unregister = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage(err, kRegisterUsage, message(Message::kUnknownOption, {a}));
    } else if (library.empty()) {
      library = a;
    } else {
      return usage(err, kRegisterUsage, "one library at most");
    }
  }
  if (library.empty()) library = default_library;
  std::error_code ec;
  library = fs::absolute(library, ec).lexically_normal().string();
  try {
    ph::Registry registry = ph::Registry::load(registry_path);
    if (unregister) {
      if (!quorvane::host::unregister_addin(registry)) {
        out << quorvane::host::kProgId << " was not registered in " << registry_path << '\n';
        return kExitSuccess;
      }
    } else {
      if (!fs::is_regular_file(library, ec)) {
        err << "tolmeda: " << library << ": no such library\n";
        return kExitUsage;
      }
      quorvane::host::register_addin(registry, library);
    }
    const fs::path parent = fs::path(registry_path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    registry.save(registry_path);
  } catch (const platform::RuntimeError& e) {
    err << "tolmeda: " << e.description() << '\n';
    return kExitFailure;
  }
  out << (unregister ? "Unregistered " : "Registered ") << quorvane::host::kProgId
      << (unregister ? "" : " (" + library + ")") << " in " << registry_path << '\n';
  return kExitSuccess;
}

int popup_command(const std::vector<std::string>& args, const std::string& default_library, std::ostream& out,
                  std::ostream& err) {
  bool menu = false;
  bool json = false;
  std::int32_t language = 1069;
  DocumentOptions options;
  std::string version = "9.0";
  std::string registry_path;
  std::string library;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--toolbar") {
      menu = false;
    } else if (a == "--menu") {
      menu = true;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--email") {
      options.kind = ph::DocumentKind::kEmail;
    } else if (a == "--language" || a == "--version" || a == "--registry" || a == "--library") {
      if (i + 1 == args.size()) return usage(err, kPopupUsage, message(Message::kOptionNeedsValue, {a}));
      const std::string* v = &args[++i];
      if (a == "--language") {
        const LanguageInfo* info = find_language(*v);
        if (info == nullptr) return usage(err, kPopupUsage, "unknown language " + *v);
        language = info->id;
      } else if (a == "--version") {
        version = *v;
      } else if (a == "--registry") {
        registry_path = *v;
      } else {
        library = *v;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return usage(err, kPopupUsage, message(Message::kUnknownOption, {a}));
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return usage(err, kPopupUsage, "a file and an offset are needed");
  const std::string& file = positional[0];
  const std::string& where = positional[1];
  const auto colon = where.find(':');
  const auto offset = number(std::string_view(where).substr(0, colon));
  const auto length = colon == std::string::npos ? std::optional<std::int32_t>(0)
                                                 : number(std::string_view(where).substr(colon + 1));
  if (!offset || !length) return usage(err, kPopupUsage, "OFFSET[:LENGTH] must be numbers: " + where);
  options.language = language;

  try {
    std::optional<quorvane::host::TemporaryRegistry> temporary;
    if (registry_path.empty()) {
      temporary.emplace(library.empty() ? default_library : library);
      registry_path = temporary->path();
    }
    Host host({registry_path, version});
    std::shared_ptr<ph::Document> doc;
    try {
      doc = host.open_document_file(file, options);
    } catch (const std::invalid_argument& e) {
      err << "tolmeda: " << e.what() << '\n';
      return kExitUsage;
    }
    const std::int32_t size = doc->Content()->End();
    if (*offset >= size || *length > size - *offset) {
      err << "tolmeda: " << where << " lies outside the document (" << size << " characters)\n";
      return kExitUsage;
    }
    host.select(*offset, *offset + *length);
    host.start();
    for (const std::string& line : host.log()) err << "tolmeda: " << line << '\n';
    if (!host.is_connected(quorvane::host::kProgId)) {
      err << "tolmeda: the add-in is not loaded\n";
      return kExitFailure;
    }
    std::shared_ptr<ph::Control> popup;
    try {
      auto app = host.application();
      if (menu) {
        popup = app->CommandBars()->Item(kMenuBarName)->Controls()->Item(kMenuCaption)->Controls()->Item(kMenuPopupCaption);
      } else {
        popup = app->CommandBars()->Item(kToolbarName)->FindControl(kPopupTag);
      }
      ph::object(popup);
    } catch (const platform::RuntimeError&) {
      err << "tolmeda: the add-in's " << (menu ? "menu" : "toolbar") << " is not there\n";
      return kExitFailure;
    }
    const MacroResult result = host.click(*popup);
    if (!result.ok) {
      err << "tolmeda: " << result.source << ": " << result.description << '\n';
      return kExitFailure;
    }
    const auto controls = snapshot(*popup->Controls());
    if (json) {
      auto selection = host.application()->Selection();
      std::string o = "{\"file\": ";
      platform::append_json_string(file, o);
      o += ", \"bar\": ";
      o += menu ? "\"menu\"" : "\"toolbar\"";
      o += ", \"selection\": {\"start\": " + std::to_string(selection->Start()) +
           ", \"end\": " + std::to_string(selection->End()) + ", \"text\": ";
      platform::append_json_string(selection->Start() == selection->End() ? std::string() : selection->Text(), o);
      o += "}, \"controls\": " + format_json(controls) + "}";
      out << o << '\n';
    } else {
      out << format_tree(controls);
    }
    host.quit();
    return kExitSuccess;
  } catch (const std::exception& e) {
    err << "tolmeda: " << e.what() << '\n';
    return kExitFailure;
  }
}

int run_register(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return register_command(arguments, quorvane::core::addin_path(kAddinLibrary), out, err);
}

int run_popup(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return popup_command(arguments, quorvane::core::addin_path(kAddinLibrary), out, err);
}

}  // namespace tolmeda::cli
