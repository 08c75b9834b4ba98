// tolmeda register ... and tolmeda popup ...: the in-memory host with the
// add-in library.
#include "cli/host_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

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
#include "platform/dynamic_library.h"
#include "platform/host/addin.h"
#include "platform/host/errors.h"
#include "platform/host/registry.h"
#include "platform/message_box.h"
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

// The add-in library's file name; run_register and run_popup both pass it to addin_path to get the
// LIBRARY each command uses when none is named.
constexpr char kAddinLibrary[] = "libquorvane.so";

// Command names handed to usage_line, so that a usage error ends with the matching command's usage
// line.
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
  // No newline is added after the usage line, since usage_line's text already ends with one.
  err << "tolmeda: " << why << '\n' << usage_line(command);
  return kExitUsage;
}

// The selected text `popup --json` echoes, at most: the consulted form is
// bounded far below this (quorvane::core::kMaxConsultedWordLength).
constexpr std::size_t kMaxEchoedCharacters = 1000;

// The first `limit` characters of a UTF-8 text.
std::string first_characters(const std::string& text, std::size_t limit) {
  // Steps one character at a time and then cuts at the reader's byte position, so a multi-byte
  // character is never split; a text shorter than `limit` comes back whole.
  platform::Utf8Reader r(text);
  for (std::size_t n = 0; n < limit && !r.done(); ++n) r.next();
  return text.substr(0, r.position());
}

// A message box as lines of text: the title, then the text with each line
// break (CR LF, CR or LF) as one "\n".
std::string message_lines(const platform::Message& message) {
  // CR LF must be replaced before lone CR: in the other order "a\r\nb" would become "a\n\nb", two
  // line breaks instead of one.
  std::string text = platform::replace_all(message.text, "\r\n", "\n");
  text = platform::replace_all(text, "\r", "\n");
  return message.title + ": " + text + '\n';
}

// Hands the add-in library a message-box service as soon as the host loads
// it, so that the messages it shows can be printed where they belong.
class MessageCapture : public hostsim::HostListener, public platform::MessageBoxService {
 public:
  // Runs when the host loads the add-in library, before the add-in can show anything, so the
  // service is in place for its first message.
  void addin_library_loaded(std::string_view, platform::DynamicLibrary& library) override {
    try {
      // A missing export makes entry throw; the catch lets such a library load without the
      // service.
      library.entry<ph::SetMessageBoxServiceFunction>(ph::kSetMessageBoxServiceExport)(this);
    } catch (const platform::RuntimeError&) {
      // a library without the export writes its messages itself
    }
  }
  // Records the message instead of displaying it; the command decides later whether it goes to
  // standard output or the error stream.
  void show(const platform::Message& message) override { shown.push_back(message); }
  // The messages shown since the last call.
  std::vector<platform::Message> take() { return std::exchange(shown, {}); }

 private:
  // Filled by show and emptied by take, so each take returns only what came after the previous
  // one.
  std::vector<platform::Message> shown;
};

// The host shows its own texts (its language names, which the add-in puts in
// its messages) in the command's interface language, as the add-in's
// interface: never English, which would make a third language in one
// sentence.
hostsim::NameLanguage host_interface_language() {
  // Any interface language other than French gives Basque names.
  return ui_language() == UiLanguage::kFrench ? hostsim::NameLanguage::kFrench : hostsim::NameLanguage::kBasque;
}

// "9.0", "10.0": what a host answers for its version.
bool is_host_version(std::string_view text) {
  // Only the first dot splits the text, so "1.2.3" fails because "2.3" is not all digits; "9"
  // fails for lack of a dot, and "12345.0" fails because a part is longer than four digits.
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 4 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(text.substr(0, dot)) && digits(text.substr(dot + 1));
}

// Accepts only plain non-negative decimal text filling the whole view: "12a" leaves `p` short of
// `end`, an empty text or "+5" is an error for from_chars, and a value past the int32 range is out
// of range, so each gives nullopt.
std::optional<std::int32_t> number(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || p != end || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::string default_registry_path() {
  // An empty TOLMEDA_REGISTRY counts as unset, as do empty XDG_CONFIG_HOME and HOME below.
  if (const char* r = std::getenv("TOLMEDA_REGISTRY"); r != nullptr && *r != '\0') return r;
  fs::path config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0') {
    config = x;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    config = fs::path(home) / ".config";
  } else {
    // With neither variable set, the registry becomes ./tolmeda/registry.ini under the current
    // directory.
    config = ".";
  }
  return (config / "tolmeda" / "registry.ini").string();
}

namespace {

// Whether `library` is an add-in library a host can start: it loads, and
// exports both factories.  Otherwise says why not.
bool is_addin_library(const std::string& library, std::string& why) {
  // Loads the library only to look the two exports up; `why` is written only when this returns
  // false.
  try {
    platform::DynamicLibrary loaded(library);
    loaded.entry<ph::CreateConnectFunction>(ph::kCreateConnectExport);
    loaded.entry<ph::CreateGlobalFunction>(ph::kCreateGlobalExport);
    return true;
  } catch (const platform::RuntimeError& e) {
    why = e.description();
    return false;
  }
}

}  // namespace

int register_command(const std::vector<std::string>& args, const std::string& default_library, std::ostream& out,
                     std::ostream& err) {
  std::string registry_path;
  std::string library;
  bool unregister = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--registry") {
      // The value is the next argument, so "--registry" at the end or followed by an empty
      // argument is a usage error.
      if (++i == args.size() || args[i].empty()) return usage(err, kRegisterUsage, message(Message::kOptionNeedsValue, {a}));
      registry_path = args[i];
    } else if (a == "--unregister") {
      unregister = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage(err, kRegisterUsage, message(Message::kUnknownOption, {a}));
    } else if (library.empty()) {
      library = a;
    } else {
      // Only one LIBRARY may be given.
      return usage(err, kRegisterUsage, message(Message::kOneLibrary));
    }
  }
  // Only the default registry's folder is made: a folder named on the
  // command line that does not exist is more likely a typing error.
  const bool default_registry = registry_path.empty();
  if (default_registry) registry_path = default_registry_path();
  if (library.empty()) library = default_library;
  std::error_code ec;
  // The registry stores an absolute, normalized path, so it does not depend on the current
  // directory: "./lib/../libquorvane.so" run from /home/u becomes "/home/u/libquorvane.so".
  library = fs::absolute(library, ec).lexically_normal().string();
  try {
    // A registry that cannot be loaded throws RuntimeError, which is reported as a failure by the
    // catch below.
    ph::Registry registry = ph::Registry::load(registry_path);
    if (unregister) {
      // Removing a registration that is not there is not an error; the registry is then not saved.
      if (!quorvane::host::unregister_addin(registry)) {
        out << quorvane::host::kProgId << " was not registered in " << registry_path << '\n';
        return kExitSuccess;
      }
    } else {
      // Checked before loading so that a missing file gets its own message instead of the
      // loader's.
      if (!fs::is_regular_file(library, ec)) {
        err << "tolmeda: " << message(Message::kNoSuchLibrary, {library}) << '\n';
        return kExitUsage;
      }
      std::string why;
      if (!is_addin_library(library, why)) {
        err << "tolmeda: " << message(Message::kNotTheAddInLibrary, {library, why}) << '\n';
        return kExitUsage;
      }
      quorvane::host::register_addin(registry, library);
    }
    // The folder is made only after the change succeeded, and only for the default registry; a
    // parent-less path needs no folder.
    const fs::path parent = fs::path(registry_path).parent_path();
    if (default_registry && !parent.empty()) {
      fs::create_directories(parent, ec);
      if (ec) {
        err << "tolmeda: " << message(Message::kFolderNotMade, {parent.string(), ec.message()}) << '\n';
        return kExitFailure;
      }
    }
    // The reason is appended as ": why" only when try_save gave one.
    if (std::string why; !registry.try_save(registry_path, &why)) {
      err << "tolmeda: " << message(Message::kRegistryNotWritten, {registry_path, why.empty() ? "" : ": " + why})
          << '\n';
      return kExitFailure;
    }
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
  // Toolbar unless --menu; of --toolbar and --menu, the last one given wins.
  bool menu = false;
  bool json = false;
  // Used unless --language names a language that find_language knows.
  std::int32_t language = 1069;
  DocumentOptions options;
  // The default version has the same form that is_host_version requires of --version.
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
      // Unlike register's --registry, these options accept an empty value; only a missing one is a
      // usage error.
      if (i + 1 == args.size()) return usage(err, kPopupUsage, message(Message::kOptionNeedsValue, {a}));
      const std::string* v = &args[++i];
      if (a == "--language") {
        const LanguageInfo* info = find_language(*v);
        if (info == nullptr) return usage(err, kPopupUsage, message(Message::kUnknownLanguage, {*v}));
        language = info->id;
      } else if (a == "--version") {
        if (!is_host_version(*v)) return usage(err, kPopupUsage, message(Message::kBadHostVersion, {*v}));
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
  if (positional.size() != 2) return usage(err, kPopupUsage, message(Message::kFileAndOffset));
  const std::string& file = positional[0];
  const std::string& where = positional[1];
  // "12:5" gives offset 12 and length 5; "12" has no colon, so the whole text is the offset and
  // length 0 places a cursor; "12:" or ":5" has an empty number and is a usage error.
  const auto colon = where.find(':');
  const auto offset = number(std::string_view(where).substr(0, colon));
  const auto length = colon == std::string::npos ? std::optional<std::int32_t>(0)
                                                 : number(std::string_view(where).substr(colon + 1));
  if (!offset || !length) return usage(err, kPopupUsage, message(Message::kOffsetNotNumbers, {where}));
  options.language = language;

  // Outlives the host, which closes the library that holds it.
  MessageCapture messages;
  try {
    // Declared before the host, so it is destroyed after the host; without --registry it registers
    // the chosen library in a registry of its own.
    std::optional<quorvane::host::TemporaryRegistry> temporary;
    if (registry_path.empty()) {
      temporary.emplace(library.empty() ? default_library : library);
      registry_path = temporary->path();
    }
    Host host({registry_path, version, host_interface_language()});
    // Set before start, so the listener sees the library load and can hand over the message-box
    // service.
    host.set_listener(&messages);
    std::shared_ptr<ph::Document> doc;
    try {
      // An invalid_argument from opening the file is bad input and a usage error; any other
      // exception reaches the outer catch as a failure.
      doc = host.open_document_file(file, options);
    } catch (const std::invalid_argument& e) {
      err << "tolmeda: " << e.what() << '\n';
      return kExitUsage;
    }
    const std::int32_t size = doc->Content()->End();
    // The offset must lie before End, and the length is compared with size - offset, which cannot
    // overflow the way offset + length could: with size 10, "8:2" selects 8 to 10, while "8:3" and
    // "10" are refused.
    if (*offset >= size || *length > size - *offset) {
      err << "tolmeda: " << message(Message::kOutsideDocument, {where, std::to_string(size)}) << '\n';
      return kExitUsage;
    }
    host.select(*offset, *offset + *length);
    // Starting the host loads the add-ins registered in registry_path.
    host.start();
    // What the add-in says while it starts is a diagnostic; what it shows
    // when the popup opens is the command's answer.
    for (const platform::Message& m : messages.take()) err << message_lines(m);
    for (const std::string& line : host.log()) err << "tolmeda: " << line << '\n';
    // A failed load may already be explained by the messages and log lines printed above; this
    // adds the command's own failure line.
    if (!host.is_connected(quorvane::host::kProgId)) {
      err << "tolmeda: " << message(Message::kAddInNotLoaded) << '\n';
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
      // Inside the same try as the lookups, so its failure is reported the same way, as a missing
      // menu or toolbar.
      ph::object(popup);
    } catch (const platform::RuntimeError&) {
      err << "tolmeda: " << message(menu ? Message::kNoAddInMenu : Message::kNoAddInToolbar) << '\n';
      return kExitFailure;
    }
    // Runs the popup's macro; on failure the macro's source and description are printed.
    const MacroResult result = host.click(*popup);
    if (!result.ok) {
      err << "tolmeda: " << result.source << ": " << result.description << '\n';
      return kExitFailure;
    }
    // Taken right after the click and before quit, while the popup still holds the controls the
    // macro filled.
    const auto controls = snapshot(*popup->Controls());
    const std::vector<platform::Message> shown = messages.take();
    if (json) {
      // The selection is read back from the host after the click; an empty range echoes "" without
      // reading Text, and a longer text is cut to kMaxEchoedCharacters characters.
      auto selection = host.application()->Selection();
      std::string o = "{\"file\": ";
      platform::append_json_string(file, o);
      o += ", \"bar\": ";
      o += menu ? "\"menu\"" : "\"toolbar\"";
      o += ", \"selection\": {\"start\": " + std::to_string(selection->Start()) +
           ", \"end\": " + std::to_string(selection->End()) + ", \"text\": ";
      platform::append_json_string(
          selection->Start() == selection->End() ? std::string()
                                                 : first_characters(selection->Text(), kMaxEchoedCharacters),
          o);
      o += "}, \"controls\": " + format_json(controls) + ", \"messages\": [";
      for (const platform::Message& m : shown) {
        // Comparing addresses with the first element puts the separator before every message but
        // the first.
        if (&m != &shown.front()) o += ", ";
        o += "{\"title\": ";
        platform::append_json_string(m.title, o);
        o += ", \"text\": ";
        platform::append_json_string(m.text, o);
        o += "}";
      }
      o += "]}";
      out << o << '\n';
    } else {
      for (const platform::Message& m : shown) out << message_lines(m);
      out << format_tree(controls);
    }
    // Messages shown while the host quits are diagnostics and go to the error stream.
    host.quit();
    for (const platform::Message& m : messages.take()) err << message_lines(m);
    // The popup of a dictionary that did not load says so; the command fails.
    for (const auto& control : controls) {
      if (control.caption == quorvane::ui::kNotLoaded) {
        err << "tolmeda: " << message(Message::kDictionariesNotLoaded) << '\n';
        return kExitFailure;
      }
    }
    return kExitSuccess;
  } catch (const std::exception& e) {
    err << "tolmeda: " << e.what() << '\n';
    return kExitFailure;
  }
}

int run_register(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  // The default library is the add-in library found in the add-in's folder.
  return register_command(arguments, quorvane::core::addin_path(kAddinLibrary), out, err);
}

int run_popup(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  // Same default library as register, so popup's temporary registry uses the same library register
  // would record.
  return popup_command(arguments, quorvane::core::addin_path(kAddinLibrary), out, err);
}

}  // namespace tolmeda::cli
