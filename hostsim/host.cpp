/*
 * Implements the in-memory host around an AppState shared by the Host, its application object and
 * its callbacks. AppState holds the documents, the command bars, the template add-ins, the event
 * sinks and an optional listener. Callbacks reach AppState through weak pointers, so they do
 * nothing once the host is gone. Documents are pushed onto a list whose last entry is the active
 * one. COM add-ins come from test factories or from the library path in the registry, and every
 * event sent into them goes through guarded, which logs exceptions instead of letting them escape.
 * Macros and control clicks resolve to an add-in's global object, and quit closes documents before
 * it shuts down and drops every loaded add-in.
 */
#include "hostsim/host.h"

#include <algorithm>
#include <stdexcept>

#include "hostsim/languages.h"
#include "platform/file.h"
#include "platform/host/errors.h"
#include "platform/host/event_sinks.h"
#include "platform/host/names.h"
#include "platform/host/registry.h"
#include "platform/host/template_addins.h"

namespace hostsim {

namespace ph = platform::host;
using ph::raise_host_error;
using ph::same_name;

namespace {

// Returns the part after the last '/', or the whole path when there is none: "docs/a.txt" gives
// "a.txt".
std::string file_name_of(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Loaded into the template add-ins by the constructor, after the host's own bars are made.
constexpr char kNormalTemplate[] = "Normal.dot";

}  // namespace

// Kept in a shared_ptr so that callbacks can hold it weakly and detect that the Host has been
// destroyed.
struct AppState {
  std::string version;
  NameLanguage interface_language = NameLanguage::kEnglish;
  std::string status_bar;
  std::vector<std::shared_ptr<DocumentImpl>> documents;  // the last one is active
  std::shared_ptr<ph::TemplateAddIns> addins;
  std::shared_ptr<ph::CommandBarsImpl> bars;  // the host's own and the add-ins'
  // Weak, so setting a context does not keep that document alive.
  std::weak_ptr<ph::Document> customization_context;
  ph::EventSinks sinks;
  // Not owned. set_listener sets it, and each notifier checks it for null before calling.
  HostListener* listener = nullptr;

  void bars_changed() const {
    if (listener != nullptr) listener->command_bars_changed();
  }

  // Null when no document is open; otherwise the most recently opened document still in the list.
  std::shared_ptr<DocumentImpl> active() const { return documents.empty() ? nullptr : documents.back(); }
};

namespace {

// A window onto one document. Each Selection call runs check_open on the document, then makes a
// new range with make_range(doc, 0, 0, true).
class WindowImpl : public ph::Window {
 public:
  explicit WindowImpl(std::shared_ptr<DocumentState> doc) : doc_(std::move(doc)) {}
  std::unique_ptr<ph::Range> Selection() const override {
    doc_->check_open();
    return make_range(doc_, 0, 0, true);
  }

 private:
  std::shared_ptr<DocumentState> doc_;
};

class LanguageImpl : public ph::Language {
 public:
  // info_ is a reference, so info must outlive this object. Item passes entries of the static
  // table in languages.cpp, which last for the whole program.
  LanguageImpl(const LanguageInfo& info, NameLanguage names) : info_(info), names_(names) {}
  std::int32_t ID() const override { return info_.id; }
  std::string NameLocal() const override { return std::string(language_name(info_, names_)); }

 private:
  const LanguageInfo& info_;
  NameLanguage names_;
};

class LanguagesImpl : public ph::Languages {
 public:
  explicit LanguagesImpl(NameLanguage names) : names_(names) {}
  std::shared_ptr<ph::Language> Item(std::int32_t id) const override {
    // An unknown id raises the no-such-member host error rather than returning null.
    if (const LanguageInfo* info = find_language(id)) return std::make_shared<LanguageImpl>(*info, names_);
    raise_host_error(ph::kErrNoSuchMember, "The requested member of the collection does not exist.");
  }

 private:
  NameLanguage names_;
};

// The application object handed to add-ins. It reads everything from the shared AppState, so it
// sees the documents and bars as the Host changes them.
class ApplicationImpl : public ph::Application {
 public:
  explicit ApplicationImpl(std::shared_ptr<AppState> state) : state_(std::move(state)) {}

  std::shared_ptr<ph::Document> ActiveDocument() const override {
    if (auto doc = state_->active()) return doc;
    // no_document is [[noreturn]], so no value is returned on this path. ActiveDocument and
    // ActiveWindow raise the error, while Selection returns null instead.
    no_document();
  }
  std::shared_ptr<ph::Window> ActiveWindow() const override {
    if (auto doc = state_->active()) return std::make_shared<WindowImpl>(doc->state());
    no_document();
  }
  std::unique_ptr<ph::Range> Selection() const override {
    if (auto doc = state_->active()) return make_range(doc->state(), 0, 0, true);
    return nullptr;
  }
  std::shared_ptr<ph::CommandBars> CommandBars() override { return state_->bars; }
  void SetCustomizationContext(const std::shared_ptr<ph::Document>& context) override {
    ph::object(context);
    state_->customization_context = context;
  }
  std::shared_ptr<ph::Templates> Templates() override { return state_->addins->templates(); }
  std::shared_ptr<ph::AddIns> AddIns() override { return state_->addins->addins(); }
  std::shared_ptr<ph::Languages> Languages() override {
    // A new collection on each call, carrying the interface language at that moment, so NameLocal
    // answers in that language.
    return std::make_shared<LanguagesImpl>(state_->interface_language);
  }
  std::string Version() const override { return state_->version; }
  std::string StatusBar() const override { return state_->status_bar; }
  void SetStatusBar(std::string_view text) override {
    state_->status_bar = std::string(text);
    // The listener receives the stored copy, after the change has been made.
    if (state_->listener != nullptr) state_->listener->status_bar_changed(state_->status_bar);
  }

  ph::EventSubscription Subscribe(ph::ApplicationEvents& sink) override { return state_->sinks.subscribe(sink); }

 private:
  [[noreturn]] static void no_document() {
    raise_host_error(ph::kErrNoDocument, "This command is not available because no document is open.");
  }
  std::shared_ptr<AppState> state_;
};

}  // namespace

namespace {

// The add-in's own entry, passed to OnConnection. It carries the ProgID and the FriendlyName read
// from the registry, or an empty description.
class COMAddInImpl : public ph::COMAddIn {
 public:
  COMAddInImpl(std::string prog_id, std::string description)
      : prog_id_(std::move(prog_id)), description_(std::move(description)) {}
  std::string ProgId() const override { return prog_id_; }
  std::string Description() const override { return description_; }

 private:
  std::string prog_id_;
  std::string description_;
};

}  // namespace

// One loaded add-in. library stays null when the add-in came from use_factories. entry is the
// host's own class, so it may be destroyed after the library.
struct Host::LoadedAddIn {
  std::string prog_id;
  std::shared_ptr<ph::COMAddIn> entry;  // the host's own, handed to OnConnection
  std::unique_ptr<platform::DynamicLibrary> library;
  std::shared_ptr<ph::Dispatch> global;
  std::unique_ptr<ph::AddInConnection> connect;
  bool connected = false;

  // Objects first, then the library that holds their code.
  ~LoadedAddIn() {
    connect.reset();
    global.reset();
    library.reset();
  }
};

// Everything before the first '.': "Lib.Connect" gives "Lib". A ProgID with no dot is returned
// whole, because find gives npos.
std::string library_of(std::string_view prog_id) { return std::string(prog_id.substr(0, prog_id.find('.'))); }

// Order matters here: the template add-ins come first because the bar collection is taken from
// them. The host's bars and the normal template are added next, and the application object is made
// last.
Host::Host(HostOptions options) : options_(std::move(options)), state_(std::make_shared<AppState>()) {
  state_->version = options_.version;
  state_->interface_language = options_.interface_language;
  // The change callback is owned by the template add-ins, which AppState owns. A strong pointer
  // here would form a cycle and keep AppState alive forever.
  std::weak_ptr<AppState> weak = state_;
  state_->addins = ph::TemplateAddIns::make([weak] {
    if (auto s = weak.lock()) s->bars_changed();
  });
  state_->bars = state_->addins->bars();
  // The host's own bars.
  auto menu = state_->bars->add_bar(kMenuBarCommandBar, "");
  for (const char* caption : {"&File", "&Edit", "&View", "&Insert", "F&ormat", "&Tools", "T&able", "&Window", "&Help"}) {
    menu->controls()->add_owned(ph::ControlType::kPopup, false, "")->SetCaption(caption);
  }
  state_->bars->add_bar(kStandardCommandBar, "");
  state_->bars->add_bar(kFormattingCommandBar, "");
  state_->addins->load_template(kNormalTemplate);
  application_ = std::make_shared<ApplicationImpl>(state_);
}

// quit runs while the sinks can still hear DocumentBeforeClose. The sinks are cleared only after
// quit returns.
Host::~Host() {
  quit();
  state_->sinks.clear();
}

std::shared_ptr<ph::Document> Host::open_document(std::string_view text, DocumentOptions options) {
  // Parsing may throw std::invalid_argument, and it does so before anything is added to the list.
  auto doc_state = make_document_state(options.name, parse_document_text(text, options.language), options.kind);
  std::weak_ptr<AppState> weak_app = state_;
  std::weak_ptr<DocumentState> weak_doc = doc_state;
  // The handler holds the app and the document weakly because AppState owns the document and the
  // document owns this handler. Once either is gone, the handler does nothing.
  doc_state->selection_changed = [weak_app, weak_doc] {
    auto app = weak_app.lock();
    auto doc = weak_doc.lock();
    if (!app || !doc) return;
    auto selection = make_range(doc, 0, 0, true);
    app->sinks.fire([&](ph::ApplicationEvents& sink) { sink.WindowSelectionChange(*selection); });
  };
  auto doc = std::make_shared<DocumentImpl>(doc_state, state_->bars);
  // Pushed to the back, so the new document becomes the active one.
  state_->documents.push_back(doc);
  return doc;
}

std::shared_ptr<ph::Document> Host::open_document_file(const std::string& path, DocumentOptions options) {
  // Bounded, and only from a regular file: a device or a pipe may never end.
  std::string content;
  try {
    // A read failure, including a file over kMaxDocumentFileBytes as read_file enforces it,
    // becomes invalid_argument, the same exception that malformed text gives.
    content = platform::read_file(path, kMaxDocumentFileBytes);
  } catch (const platform::RuntimeError& e) {
    throw std::invalid_argument(e.description());
  }
  // Only a name equal to the default is replaced. With "Document1" and the path "docs/a.txt", the
  // name becomes "a.txt", while any other name is kept.
  if (options.name == DocumentOptions{}.name) options.name = file_name_of(path);
  // A byte order mark says how the file is written; it is not a character of
  // the text.
  if (std::string_view(content).starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
  try {
    return open_document(content, options);
  } catch (const std::invalid_argument& e) {
    // Prefixes the path to the parse error: "docs/a.txt, " followed by the original message.
    throw std::invalid_argument(path + ", " + e.what());
  }
}

bool Host::close_document(const std::shared_ptr<ph::Document>& doc) {
  // Matched by pointer, so only a document object this host opened counts. An unknown or already
  // removed document returns false without firing any event.
  auto it = std::find_if(state_->documents.begin(), state_->documents.end(),
                         [&](const auto& d) { return d.get() == doc.get(); });
  if (it == state_->documents.end()) return false;
  auto impl = *it;
  bool cancel = false;
  // A handler's exception is caught here and logged, so fire never sees it, and the exception does
  // not count as a cancel.
  state_->sinks.fire([&](ph::ApplicationEvents& sink) {
    try {
      sink.DocumentBeforeClose(*impl, cancel);
    } catch (const std::exception& e) {
      log_.push_back(std::string("DocumentBeforeClose failed: ") + e.what());
    }
  });
  if (cancel) return false;
  // Marked closed before removal, so objects that still hold the document state can tell it is
  // closed.
  impl->state()->closed = true;
  // The document is searched for again because the handlers ran in between.
  state_->documents.erase(std::find(state_->documents.begin(), state_->documents.end(), impl));
  return true;
}

void Host::select(std::int32_t start, std::int32_t end) {
  auto doc = state_->active();
  if (!doc) raise_host_error(ph::kErrNoDocument, "This command is not available because no document is open.");
  doc->state()->select(start, end);
}

void Host::use_factories(std::string_view prog_id, ph::CreateConnectFunction* create_connect,
                         ph::CreateGlobalFunction* create_global) {
  // A later call for the same ProgID replaces the earlier pair. load checks this map by exact key
  // before it consults the registry.
  factories_.insert_or_assign(std::string(prog_id), Factories{create_connect, create_global});
}

Host::LoadedAddIn* Host::find(std::string_view prog_id) {
  for (auto& a : addins_) {
    // Uses same_name, the same comparison that global_of uses, and not the exact key that
    // factories_ uses.
    if (same_name(a->prog_id, prog_id)) return a.get();
  }
  return nullptr;
}

const Host::LoadedAddIn* Host::find(std::string_view prog_id) const {
  // Reuses the non-const search; nothing is changed through the result.
  return const_cast<Host*>(this)->find(prog_id);
}

bool Host::is_connected(std::string_view prog_id) const {
  const LoadedAddIn* a = find(prog_id);
  return a != nullptr && a->connected;
}

// Builds an add-in without connecting it. The create functions come from the factories or from the
// registered library, and the description comes from the registry. Any throw destroys the partly
// built add-in along with its library.
std::unique_ptr<Host::LoadedAddIn> Host::load(std::string_view prog_id) {
  auto addin = std::make_unique<LoadedAddIn>();
  addin->prog_id = std::string(prog_id);
  ph::CreateConnectFunction* create_connect = nullptr;
  ph::CreateGlobalFunction* create_global = nullptr;
  if (auto f = factories_.find(prog_id); f != factories_.end()) {
    create_connect = f->second.create_connect;
    create_global = f->second.create_global;
  } else {
    const auto registry = ph::Registry::load(options_.registry_path);
    const std::string classes = std::string(ph::kClassesRootKey) + "\\";
    // Two lookups: ProgID\CLSID gives the class id, then CLSID\<id>\InprocServer32 gives the
    // library path. A missing id or an empty path throws.
    const auto clsid = registry.value(classes + std::string(prog_id) + "\\CLSID", ph::kDefaultValueName);
    if (!clsid) throw std::runtime_error("the class is not registered");
    const auto path = registry.value(classes + "CLSID\\" + *clsid + "\\InprocServer32", ph::kDefaultValueName);
    if (!path || path->empty()) throw std::runtime_error("the class has no library");
    addin->library = std::make_unique<platform::DynamicLibrary>(*path);
    create_connect = addin->library->entry<ph::CreateConnectFunction>(ph::kCreateConnectExport);
    create_global = addin->library->entry<ph::CreateGlobalFunction>(ph::kCreateGlobalExport);
    if (state_->listener != nullptr) state_->listener->addin_library_loaded(addin->prog_id, *addin->library);
  }
  std::string description;
  // Only a RuntimeError from the registry is swallowed here. It leaves the description empty, and
  // the add-in still loads.
  try {
    const auto registry = ph::Registry::load(options_.registry_path);
    description = registry.value(std::string(ph::kWordAddinsKey) + "\\" + std::string(prog_id), "FriendlyName")
                      .value_or("");
  } catch (const platform::RuntimeError&) {
  }
  addin->entry = std::make_shared<COMAddInImpl>(addin->prog_id, description);
  addin->connect.reset(create_connect());
  // create_connect must return an object. create_global may return null, and global_of then skips
  // this add-in.
  if (!addin->connect) throw std::runtime_error("the library made no connection object");
  addin->global.reset(create_global());
  return addin;
}

template <typename Event>
void Host::guarded(const LoadedAddIn& addin, const char* event, Event&& run) {
  try {
    run();
  } catch (const platform::RuntimeError& e) {
    log_.push_back(addin.prog_id + " " + event + " failed: " + std::to_string(e.number()) + " " + e.source() +
                   ": " + e.description());
  } catch (const std::exception& e) {
    log_.push_back(addin.prog_id + " " + event + " failed: " + e.what());
  }
}

bool Host::connect_as(std::string_view prog_id, ph::ConnectMode mode) {
  // An add-in that is already connected succeeds with no events sent. A load failure is logged and
  // returns false, and nothing is added.
  if (is_connected(prog_id)) return true;
  std::unique_ptr<LoadedAddIn> addin;
  try {
    addin = load(prog_id);
  } catch (const platform::RuntimeError& e) {
    log_.push_back(std::string(prog_id) + " could not be loaded: " + e.description());
    return false;
  } catch (const std::exception& e) {
    log_.push_back(std::string(prog_id) + " could not be loaded: " + e.what());
    return false;
  }
  ph::CustomData custom;
  // Set before OnConnection, so a throwing OnConnection is only logged and the add-in still counts
  // as connected.
  addin->connected = true;
  guarded(*addin, "OnConnection", [&] { addin->connect->OnConnection(application_, mode, addin->entry, custom); });
  addins_.push_back(std::move(addin));
  // Every other connected add-in then gets OnAddInsUpdate. The new add-in is skipped by comparing
  // against the back of the list.
  for (auto& other : addins_) {
    if (other.get() != addins_.back().get() && other->connected) {
      guarded(*other, "OnAddInsUpdate", [&] { other->connect->OnAddInsUpdate(custom); });
    }
  }
  return true;
}

void Host::start() {
  // A second start does nothing until quit resets started_.
  if (started_) return;
  started_ = true;
  std::vector<std::string> startup;
  // A registry error keeps the ProgIDs collected so far. start still connects those and sends
  // OnStartupComplete.
  try {
    const auto registry = ph::Registry::load(options_.registry_path);
    for (const std::string& prog_id : registry.subkeys(ph::kWordAddinsKey)) {
      const auto behaviour = registry.value(std::string(ph::kWordAddinsKey) + "\\" + prog_id, "LoadBehavior");
      // Only the exact string "3" counts. Other values, or no value, leave the add-in for the user
      // to connect.
      if (behaviour && *behaviour == "3") startup.push_back(prog_id);
    }
  } catch (const std::exception& e) {
    log_.push_back(std::string("registry: ") + e.what());
  }
  // Add-ins connect in registry order, and OnStartupComplete goes to every connected add-in only
  // after all have connected, including add-ins connected before start.
  for (const std::string& prog_id : startup) connect_as(prog_id, ph::ConnectMode::kStartup);
  ph::CustomData custom;
  for (auto& addin : addins_) {
    if (addin->connected) guarded(*addin, "OnStartupComplete", [&] { addin->connect->OnStartupComplete(custom); });
  }
}

bool Host::connect(std::string_view prog_id) { return connect_as(prog_id, ph::ConnectMode::kAfterStartup); }

bool Host::disconnect(std::string_view prog_id) {
  // Any loaded add-in is disconnected and unloaded. An unknown ProgID returns false.
  LoadedAddIn* addin = find(prog_id);
  if (addin == nullptr) return false;
  ph::CustomData custom;
  guarded(*addin, "OnDisconnection", [&] { addin->connect->OnDisconnection(ph::DisconnectMode::kUserClosed, custom); });
  // unload destroys the LoadedAddIn, so addin must not be used after this line.
  unload(*addin);
  return true;
}

void Host::unload(LoadedAddIn& addin) {
  // Erasing the unique_ptr runs ~LoadedAddIn, which releases the objects before the library.
  std::erase_if(addins_, [&](const auto& a) { return a.get() == &addin; });
}

void Host::quit() {
  // Closes the newest document first, and the fallback below makes sure each pass removes one
  // document.
  while (!state_->documents.empty()) {
    auto doc = state_->documents.back();
    if (!close_document(doc)) {
      // Quitting closes every document, whatever a handler said.
      doc->state()->closed = true;
      state_->documents.pop_back();
    }
  }
  ph::CustomData custom;
  // Every add-in gets OnBeginShutdown before any add-in gets OnDisconnection.
  for (auto& addin : addins_) {
    guarded(*addin, "OnBeginShutdown", [&] { addin->connect->OnBeginShutdown(custom); });
  }
  for (auto& addin : addins_) {
    guarded(*addin, "OnDisconnection",
            [&] { addin->connect->OnDisconnection(ph::DisconnectMode::kHostShutdown, custom); });
  }
  // The add-ins are destroyed only after both rounds of events. Resetting started_ lets start run
  // again.
  addins_.clear();
  state_->addins->remove_all();
  started_ = false;
}

std::shared_ptr<ph::Dispatch> Host::global_of(std::string_view library) const {
  for (const auto& a : addins_) {
    // Returns the first connected add-in whose library part matches and which has a global object.
    // For the library "Lib", "Lib.Connect" matches.
    if (a->connected && same_name(library_of(a->prog_id), library) && a->global) return a->global;
  }
  return nullptr;
}

// Errors come back as a MacroResult with ok false, never as exceptions. A RuntimeError keeps its
// number, source and description, and any other exception gives number 0 and its what().
MacroResult Host::call(std::string_view library, std::string_view object, std::string_view member) {
  MacroResult result;
  try {
    auto global = global_of(library);
    if (!global) raise_host_error(429, "ActiveX component can't create object: " + std::string(library));
    // The object must resolve to a non-null Dispatch. Invoking the member on it gives the result
    // value.
    ph::DispatchValue target = global->Invoke(object);
    auto* dispatch = std::get_if<std::shared_ptr<ph::Dispatch>>(&target);
    if (dispatch == nullptr || !*dispatch) raise_host_error(ph::kErrObjectNotSet, "Object variable or With block variable not set");
    result.value = (*dispatch)->Invoke(member);
  } catch (const platform::RuntimeError& e) {
    result = MacroResult{false, e.number(), e.source(), e.description(), {}};
  } catch (const std::exception& e) {
    result = MacroResult{false, 0, "", e.what(), {}};
  }
  return result;
}

MacroResult Host::run_macro(std::string_view name) {
  // The found entry names a library reference, an object and a member, and call resolves them
  // against the connected add-ins.
  if (const auto entry = state_->addins->find_macro(name)) {
    return call(entry->reference, entry->definition.object, entry->definition.member);
  }
  return MacroResult{false, 0, std::string(ph::kHostErrorSource), "The macro cannot be found: " + std::string(name), {}};
}

MacroResult Host::click(ph::Control& control) {
  const std::string action = control.OnAction();
  // A control with no OnAction returns the default result: ok with an empty value.
  if (action.empty()) return MacroResult{};
  return run_macro(action);
}

bool Host::remove_command_bar(std::string_view name) {
  // The listener is told only when a bar was actually removed.
  const bool removed = state_->bars->remove_bar(name);
  if (removed) state_->bars_changed();
  return removed;
}

std::vector<std::string> Host::command_bar_names() const {
  std::vector<std::string> names;
  for (const auto& bar : state_->bars->bars()) names.push_back(bar->Name());
  return names;
}

void Host::set_listener(HostListener* listener) { state_->listener = listener; }

std::vector<RegisteredAddIn> Host::registered_addins() const {
  // Unlike start, this method lets registry errors propagate.
  const auto registry = ph::Registry::load(options_.registry_path);
  std::vector<RegisteredAddIn> out;
  for (const std::string& prog_id : registry.subkeys(ph::kWordAddinsKey)) {
    const std::string key = std::string(ph::kWordAddinsKey) + "\\" + prog_id;
    out.push_back(RegisteredAddIn{prog_id, registry.value(key, "FriendlyName").value_or(""),
                                  registry.value(key, "LoadBehavior").value_or(""), is_connected(prog_id)});
  }
  return out;
}

std::shared_ptr<ph::Control> Host::focused_control() const {
  // focused is weak, so a destroyed control gives null, and so does a control marked deleted that
  // is still alive.
  auto c = state_->bars->shared()->focused.lock();
  if (!c || c->deleted()) return nullptr;
  return c;
}

}  // namespace hostsim
