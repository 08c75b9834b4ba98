// The extension's UNO services: the start-up job that loads the add-in, the
// protocol handler that runs the template's macros for "vnd.tolmeda:<macro>"
// commands, and the controller that fills the "Kontsulta" drop-downs with
// the pop-up the add-in builds, every time one opens.
#include <com/sun/star/awt/XPopupMenu.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/FeatureStateEvent.hpp>
#include <com/sun/star/frame/XDispatch.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XPopupMenuController.hpp>
#include <com/sun/star/frame/XStatusListener.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XInitialization.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase2.hxx>
#include <cppuhelper/implbase4.hxx>
#include <cppuhelper/implbase5.hxx>
#include <cppuhelper/implementationentry.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <osl/file.hxx>
#include <uno/lbnames.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hostsim/snapshot.h"
#include "office/dialog_toolkit.h"
#include "office/main_thread.h"
#include "office/writer_host.h"

namespace {

namespace css = ::com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::XComponentContext;
using rtl::OUString;

constexpr char kStartupName[] = "org.tolmeda.office.Startup";
constexpr char kDispatchName[] = "org.tolmeda.office.Dispatch";
constexpr char kPopupName[] = "org.tolmeda.office.Popup";
// Commands are this protocol and a macro of the working template.
constexpr char kProtocol[] = "vnd.tolmeda:";

std::string utf8(const OUString& s) {
  const rtl::OString o = rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
  return std::string(o.getStr(), static_cast<std::size_t>(o.getLength()));
}

OUString ou(const std::string& s) { return OUString(s.c_str(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8); }

// The macro of a "vnd.tolmeda:<macro>" command, or "".
std::string macro_of(const OUString& command) {
  const OUString protocol = OUString::createFromAscii(kProtocol);
  return command.startsWith(protocol) ? utf8(command.copy(protocol.getLength())) : std::string();
}

Sequence<OUString> names(const char* name) {
  Sequence<OUString> s(1);
  s[0] = OUString::createFromAscii(name);
  return s;
}

// The value of argument `name` of an initialize() or execute() call, given as
// a PropertyValue or a NamedValue.
Any argument(const Sequence<Any>& args, const char* name) {
  for (const Any& a : args) {
    css::beans::PropertyValue p;
    css::beans::NamedValue n;
    if ((a >>= p) && p.Name.equalsAscii(name)) return p.Value;
    if ((a >>= n) && n.Name.equalsAscii(name)) return n.Value;
  }
  return Any();
}

// ---- Start-up job ------------------------------------------------------------

// Run at the office's start and when a document opens: loads the add-in.  Its
// "Command" argument also answers what the host holds, for tests and
// benchmarks:
//   "Started"            whether the add-in was loaded before this call;
//   "LoadMilliseconds"   how long loading and starting it took;
//   "LoadCpuMilliseconds" the processor time that took;
//   "MacroMilliseconds"  how long the last macro ran;
//   "Messages"           the message boxes shown, "title: text";
//   "Log"                what went wrong in loading;
//   "LastShown"          what the last drop-down to open showed (JSON);
//   "EventMilliseconds"  how long the windows' last control event took;
//   "Window"             the dialog of the window "Name" ("consultation",
//                        "about") while the add-in has it loaded, or void;
//   "Show"               the pop-up of the macro "Macro" as it stands (JSON);
//   "Popup"              runs the pop-up macro "Macro" for the document of
//                        "Frame" and gives the pop-up's controls (JSON).
// JSON is the in-memory host's (hostsim/snapshot.h).
class Startup : public cppu::WeakImplHelper2<css::task::XJob, css::lang::XServiceInfo> {
 public:
  explicit Startup(Reference<XComponentContext> context) : context_(std::move(context)) {}

  Any SAL_CALL execute(const Sequence<css::beans::NamedValue>& arguments) override {
    Any result;
    office::run_on_main_thread(context_, [&] { result = run(arguments); });
    return result;
  }

  OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kStartupName); }
  sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
  Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return names(kStartupName); }

 private:
  Any run(const Sequence<css::beans::NamedValue>& arguments) {
    Sequence<Any> args(arguments.getLength());
    for (sal_Int32 i = 0; i < arguments.getLength(); ++i) args[i] <<= arguments[i];
    office::WriterHost& host = office::WriterHost::instance();
    OUString command;
    argument(args, "Command") >>= command;
    if (command == "Started") return Any(static_cast<sal_Bool>(host.started()));
    host.start(context_);
    if (command == "LoadMilliseconds") return Any(host.load_milliseconds());
    if (command == "LoadCpuMilliseconds") return Any(host.load_cpu_milliseconds());
    if (command == "MacroMilliseconds") return Any(host.macro_milliseconds());
    if (command == "Messages") {
      std::vector<OUString> texts;
      for (const auto& m : host.messages()) texts.push_back(ou(m.title + ": " + m.text));
      return Any(Sequence<OUString>(texts.data(), static_cast<sal_Int32>(texts.size())));
    }
    if (command == "Log") {
      std::vector<OUString> lines;
      for (const auto& l : host.log()) lines.push_back(ou(l));
      return Any(Sequence<OUString>(lines.data(), static_cast<sal_Int32>(lines.size())));
    }
    if (command == "LastShown") return Any(ou(host.last_shown()));
    if (command == "Window") {
      OUString name;
      argument(args, "Name") >>= name;
      const office::DialogToolkit* dialogs = host.dialogs();
      if (dialogs == nullptr) return Any();
      return Any(name == "about" ? dialogs->about_dialog() : dialogs->consultation_dialog());
    }
    if (command == "EventMilliseconds") return Any(host.dialogs() ? host.dialogs()->event_milliseconds() : 0.0);
    if (command == "Show") {
      OUString macro;
      argument(args, "Macro") >>= macro;
      auto popup = host.popup_of(utf8(macro));
      return Any(ou(popup ? hostsim::format_json(hostsim::snapshot(*popup->Controls())) : std::string("null")));
    }
    if (command == "Popup") {
      Reference<css::frame::XFrame> frame;
      argument(args, "Frame") >>= frame;
      OUString macro;
      argument(args, "Macro") >>= macro;
      host.activate(frame);
      const office::MacroOutcome outcome = host.run_macro(utf8(macro));
      auto popup = host.popup_of(utf8(macro));
      if (!outcome.ok || !popup) return Any(ou("{\"error\": \"" + outcome.error + "\"}"));
      return Any(ou(hostsim::format_json(hostsim::snapshot(*popup->Controls()))));
    }
    return Any();
  }

  Reference<XComponentContext> context_;
};

// ---- Commands ------------------------------------------------------------------

class Dispatch : public cppu::WeakImplHelper4<css::frame::XDispatchProvider, css::frame::XDispatch,
                                              css::lang::XInitialization, css::lang::XServiceInfo> {
 public:
  explicit Dispatch(Reference<XComponentContext> context) : context_(std::move(context)) {}

  void SAL_CALL initialize(const Sequence<Any>& args) override {
    if (args.getLength() > 0) args[0] >>= frame_;
  }

  Reference<css::frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL& url, const OUString&,
                                                          sal_Int32) override {
    if (macro_of(url.Complete).empty()) return nullptr;
    return this;
  }
  Sequence<Reference<css::frame::XDispatch>> SAL_CALL queryDispatches(
      const Sequence<css::frame::DispatchDescriptor>& requests) override {
    Sequence<Reference<css::frame::XDispatch>> out(requests.getLength());
    for (sal_Int32 i = 0; i < requests.getLength(); ++i) {
      out[i] = queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
    }
    return out;
  }

  void SAL_CALL dispatch(const css::util::URL& url, const Sequence<css::beans::PropertyValue>&) override {
    office::run_on_main_thread(context_, [&] {
      office::WriterHost& host = office::WriterHost::instance();
      host.start(context_);
      host.activate(frame_);
      host.run_macro(macro_of(url.Complete));
    });
  }
  // Every command is always available: the add-in says itself when it cannot
  // do something.
  void SAL_CALL addStatusListener(const Reference<css::frame::XStatusListener>& listener,
                                  const css::util::URL& url) override {
    if (!listener.is()) return;
    css::frame::FeatureStateEvent state;
    state.Source = static_cast<css::frame::XDispatch*>(this);
    state.FeatureURL = url;
    state.IsEnabled = true;
    state.Requery = false;
    listener->statusChanged(state);
  }
  void SAL_CALL removeStatusListener(const Reference<css::frame::XStatusListener>&, const css::util::URL&) override {}

  OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kDispatchName); }
  sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
  Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return names("com.sun.star.frame.ProtocolHandler"); }

 private:
  Reference<XComponentContext> context_;
  Reference<css::frame::XFrame> frame_;
};

// ---- The drop-downs ------------------------------------------------------------

// The image we ship for a control's face id ("images/face<N>.png" of the
// extension), or null when there is none.  Read once per face id; kept as
// long as the office's process, since nothing of the office's API may be
// released while the process ends.
Reference<css::graphic::XGraphic> face_image(const Reference<XComponentContext>& context, std::int32_t face_id) {
  static auto& images = *new std::map<std::int32_t, Reference<css::graphic::XGraphic>>;
  if (face_id == 0) return nullptr;
  if (auto it = images.find(face_id); it != images.end()) return it->second;
  Reference<css::graphic::XGraphic> image;
  const std::string path =
      office::WriterHost::instance().extension_folder() + "/images/face" + std::to_string(face_id) + ".png";
  std::error_code error;
  OUString url;
  if (std::filesystem::is_regular_file(path, error) &&
      osl::FileBase::getFileURLFromSystemPath(ou(path), url) == osl::FileBase::E_None) {
    try {
      Sequence<css::beans::PropertyValue> what(1);
      what[0].Name = "URL";
      what[0].Value <<= url;
      image = css::graphic::GraphicProvider::create(context)->queryGraphic(what);
    } catch (const css::uno::Exception&) {
      image.clear();  // a control without its image still works
    }
  }
  images.emplace(face_id, image);
  return image;
}

class Popup : public cppu::WeakImplHelper5<css::frame::XPopupMenuController, css::lang::XInitialization,
                                           css::frame::XStatusListener, css::lang::XComponent,
                                           css::lang::XServiceInfo> {
 public:
  explicit Popup(Reference<XComponentContext> context) : context_(std::move(context)) {}

  void SAL_CALL initialize(const Sequence<Any>& args) override {
    argument(args, "Frame") >>= frame_;
    argument(args, "CommandURL") >>= command_;
  }

  void SAL_CALL setPopupMenu(const Reference<css::awt::XPopupMenu>& menu) override {
    menu_ = menu;
    fill();
  }
  void SAL_CALL updatePopupMenu() override { fill(); }

  void SAL_CALL statusChanged(const css::frame::FeatureStateEvent&) override {}
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

  void SAL_CALL dispose() override {
    menu_.clear();
    frame_.clear();
  }
  void SAL_CALL addEventListener(const Reference<css::lang::XEventListener>&) override {}
  void SAL_CALL removeEventListener(const Reference<css::lang::XEventListener>&) override {}

  OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kPopupName); }
  sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
  Sequence<OUString> SAL_CALL getSupportedServiceNames() override {
    return names("com.sun.star.frame.PopupMenuController");
  }

 private:
  // Runs the pop-up's macro, as opening it does in the host, and shows what
  // the add-in put in it.
  void fill() {
    office::run_on_main_thread(context_, [this] { fill_here(); });
  }
  void fill_here() {
    if (!menu_.is()) return;
    menu_->clear();
    next_id_ = 1;
    office::WriterHost& host = office::WriterHost::instance();
    host.start(context_);
    host.activate(frame_);
    const std::string macro = macro_of(command_);
    host.run_macro(macro);
    if (auto popup = host.popup_of(macro)) {
      const auto controls = hostsim::snapshot(*popup->Controls());
      add(menu_, controls);
      host.note_shown(hostsim::format_json(controls));
    }
  }

  // Captions as they stand, group starts as separators, pop-ups as
  // sub-menus, face ids as images where we ship one.
  void add(const Reference<css::awt::XPopupMenu>& menu, const std::vector<hostsim::ControlSnapshot>& controls) {
    for (const hostsim::ControlSnapshot& c : controls) {
      if (next_id_ == SAL_MAX_INT16) return;
      if (c.begin_group && menu->getItemCount() > 0) menu->insertSeparator(menu->getItemCount());
      const sal_Int16 id = next_id_++;
      menu->insertItem(id, ou(c.caption), 0, menu->getItemCount());
      if (auto image = face_image(context_, c.face_id); image.is()) menu->setItemImage(id, image, false);
      if (c.type == platform::host::ControlType::kPopup) {
        Reference<css::awt::XPopupMenu> sub(
            context_->getServiceManager()->createInstanceWithContext("com.sun.star.awt.PopupMenu", context_),
            UNO_QUERY);
        if (!sub.is()) continue;
        add(sub, c.controls);
        menu->setPopupMenu(id, sub);
      }
    }
  }

  Reference<XComponentContext> context_;
  Reference<css::frame::XFrame> frame_;
  OUString command_;
  Reference<css::awt::XPopupMenu> menu_;
  sal_Int16 next_id_ = 1;
};

template <typename Service>
Reference<css::uno::XInterface> SAL_CALL create(const Reference<XComponentContext>& context) {
  return static_cast<cppu::OWeakObject*>(new Service(context));
}
template <const char* name>
OUString SAL_CALL implementation_name() {
  return OUString::createFromAscii(name);
}
Sequence<OUString> SAL_CALL startup_services() { return names(kStartupName); }
Sequence<OUString> SAL_CALL dispatch_services() { return names("com.sun.star.frame.ProtocolHandler"); }
Sequence<OUString> SAL_CALL popup_services() { return names("com.sun.star.frame.PopupMenuController"); }

const cppu::ImplementationEntry kEntries[] = {
    {create<Startup>, implementation_name<kStartupName>, startup_services, cppu::createSingleComponentFactory,
     nullptr, 0},
    {create<Dispatch>, implementation_name<kDispatchName>, dispatch_services, cppu::createSingleComponentFactory,
     nullptr, 0},
    {create<Popup>, implementation_name<kPopupName>, popup_services, cppu::createSingleComponentFactory, nullptr,
     0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

extern "C" {

SAL_DLLPUBLIC_EXPORT void* SAL_CALL component_getFactory(const char* implementation, void* service_manager,
                                                         void* registry_key) {
  return cppu::component_getFactoryHelper(implementation, service_manager, registry_key, kEntries);
}

SAL_DLLPUBLIC_EXPORT void SAL_CALL component_getImplementationEnvironment(const char** environment, uno_Environment**) {
  *environment = CPPU_CURRENT_LANGUAGE_BINDING_NAME;
}

}
