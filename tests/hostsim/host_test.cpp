/*
 * Drives a Host through the add-in life cycle, document events, template add-ins, listeners, the
 * registered add-in list, language names and file opening. Each test registers add-ins in a
 * registry file inside its own temporary directory. use_factories supplies in-process objects for
 * a ProgID. RecordingConnect gets the connection callbacks and application events, and
 * RecordingObject answers macro calls. Both append to the shared events vector, so a test can
 * compare the exact order of calls. Templates are written as small text files and added through
 * the AddIns collection.
 */
#include "hostsim/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/host/errors.h"
#include "platform/host/registry.h"
#include "tests/platform/scoped_variable.h"

namespace hostsim {
namespace {

namespace ph = platform::host;

// A recording add-in: every event and macro call lands in `events`.
std::vector<std::string> events;

// Records each connection callback with its mode as a number. On connection it subscribes to the
// application's events, so document and selection events reach it.
class RecordingConnect : public ph::AddInConnection, public ph::ApplicationEvents {
 public:
  void OnConnection(const std::shared_ptr<ph::Application>& app, ph::ConnectMode mode,
                    const std::shared_ptr<ph::COMAddIn>& instance, ph::CustomData&) override {
    events.push_back("OnConnection " + std::to_string(static_cast<int>(mode)) + " " + instance->ProgId() + " \"" +
                     instance->Description() + "\"");
    // The subscription is held in subscription_, tying it to this object's lifetime.
    subscription_ = app->Subscribe(*this);
  }
  void OnAddInsUpdate(ph::CustomData&) override { events.push_back("OnAddInsUpdate"); }
  void OnStartupComplete(ph::CustomData&) override {
    events.push_back("OnStartupComplete");
    // Throws after recording, so tests can see that the host logs a failing OnStartupComplete and
    // start-up carries on.
    throw platform::RuntimeError(1, "Test", "start-up failed");
  }
  void OnBeginShutdown(ph::CustomData&) override { events.push_back("OnBeginShutdown"); }
  void OnDisconnection(ph::DisconnectMode mode, ph::CustomData&) override {
    events.push_back("OnDisconnection " + std::to_string(static_cast<int>(mode)));
  }
  void DocumentBeforeClose(ph::Document& doc, bool& cancel) override {
    events.push_back("DocumentBeforeClose " + doc.Name());
    // Cancels the close only for a document named "keep".
    cancel = doc.Name() == "keep";
  }
  void WindowSelectionChange(ph::Range& selection) override {
    events.push_back("WindowSelectionChange " + std::to_string(selection.Start()));
  }

 private:
  ph::EventSubscription subscription_;
};

class RecordingObject : public ph::Dispatch {
 public:
  explicit RecordingObject(bool top) : top_(top) {}
  // Only the top-level object answers "AddIn" with a child. A macro "AddIn.X" therefore invokes
  // "AddIn" here, then "X" on the child. "Fails" raises an error whose number and source the macro
  // result carries back.
  ph::DispatchValue Invoke(std::string_view member) override {
    events.push_back("Invoke " + std::string(member));
    if (top_ && member == "AddIn") return std::shared_ptr<ph::Dispatch>(std::make_shared<RecordingObject>(false));
    if (member == "Fails") throw platform::RuntimeError(-2147217406, "AddIn.Word", "Add-In has terminated");
    return std::string("done");
  }

 private:
  bool top_;
};

// Factories for use_factories; the same pair serves both ProgIDs in the start-up test.
ph::AddInConnection* create_connect() { return new RecordingConnect; }
ph::Dispatch* create_global() { return new RecordingObject(true); }

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    // Naming the directory after the test keeps each test's registry and template files apart;
    // TearDown removes it.
    dir_ = std::filesystem::temp_directory_path() /
           ("hostsim_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    registry_ = (dir_ / "registry.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void register_addin(const std::string& prog_id, const std::string& behaviour) {
    // Loads, changes and saves the file, so values written by earlier calls are kept.
    ph::Registry r = ph::Registry::load(registry_);
    r.set_value(std::string(ph::kWordAddinsKey) + "\\" + prog_id, "LoadBehavior", behaviour);
    r.save(registry_);
  }
  std::string write_template(const std::string& text) {
    // Every template in a test is T.dot, so a second call overwrites the first.
    const auto path = (dir_ / "T.dot").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
  std::string registry_;
};

TEST_F(HostTest, StartConnectsAddInsWithLoadBehaviour3AndCompletesStartUpAfterAllConnections) {
  // LoadBehavior "3" is connected by start() and "2" is not, though both have factories.
  register_addin("Test.Connect", "3");
  register_addin("Lazy.Connect", "2");
  {
    ph::Registry r = ph::Registry::load(registry_);
    r.set_value(std::string(ph::kWordAddinsKey) + "\\Test.Connect", "FriendlyName", "Test add-in");
    r.save(registry_);
  }
  Host host({registry_, "9.0"});
  host.use_factories("Test.Connect", create_connect, create_global);
  host.use_factories("Lazy.Connect", create_connect, create_global);
  host.start();
  // Mode 1 marks a connection made during start-up. OnStartupComplete comes after the connection,
  // and its exception becomes the only log entry.
  EXPECT_EQ(events, (std::vector<std::string>{"OnConnection 1 Test.Connect \"Test add-in\"", "OnStartupComplete"}));
  EXPECT_TRUE(host.is_connected("Test.Connect"));
  EXPECT_FALSE(host.is_connected("Lazy.Connect"));
  ASSERT_EQ(host.log().size(), 1u);
  EXPECT_EQ(host.log()[0], "Test.Connect OnStartupComplete failed: 1 Test: start-up failed");

  events.clear();
  // quit calls OnBeginShutdown, then OnDisconnection with mode 0.
  host.quit();
  EXPECT_EQ(events, (std::vector<std::string>{"OnBeginShutdown", "OnDisconnection 0"}));
}

TEST_F(HostTest, ConnectingAfterStartUpAndRemovingWhileRunningUseTheirModes) {
  // Nothing is registered, so start connects nothing. A connect after start passes mode 0, and a
  // disconnect while running passes mode 1. Without a FriendlyName the description is empty.
  Host host({registry_, "9.0"});
  host.use_factories("Test.Connect", create_connect, create_global);
  host.start();
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(host.connect("Test.Connect"));
  ASSERT_TRUE(host.disconnect("Test.Connect"));
  EXPECT_EQ(events, (std::vector<std::string>{"OnConnection 0 Test.Connect \"\"", "OnDisconnection 1"}));
  EXPECT_FALSE(host.is_connected("Test.Connect"));
}

TEST_F(HostTest, AnUnregisteredOrMissingLibraryIsLoggedAndStartUpGoesOn) {
  register_addin("Missing.Connect", "3");
  ph::Registry r = ph::Registry::load(registry_);
  // Missing.Connect has a class whose in-process library file does not exist, while
  // Unknown.Connect has no class entry. Both failures are logged, and start goes on.
  r.set_value("HKEY_CLASSES_ROOT\\Missing.Connect\\CLSID", "@", "{1}");
  r.set_value("HKEY_CLASSES_ROOT\\CLSID\\{1}\\InprocServer32", "@", (dir_ / "libnothing.so").string());
  register_addin("Unknown.Connect", "3");
  // r was loaded before register_addin saved Unknown.Connect, so saving r would drop that key
  // unless it is set here again.
  r.set_value(std::string(ph::kWordAddinsKey) + "\\Unknown.Connect", "LoadBehavior", "3");
  r.save(registry_);
  Host host({registry_, "9.0"});
  host.start();
  ASSERT_EQ(host.log().size(), 2u);
  EXPECT_NE(host.log()[0].find("Missing.Connect could not be loaded: File not found"), std::string::npos);
  EXPECT_EQ(host.log()[1], "Unknown.Connect could not be loaded: the class is not registered");
}

TEST_F(HostTest, DocumentEventsReachSubscribersAndCancelKeepsTheDocument) {
  Host host({registry_, "9.0"});
  host.use_factories("Test.Connect", create_connect, create_global);
  host.connect("Test.Connect");
  auto keep = host.open_document("a", {.name = "keep"});
  auto doc = host.open_document("bat bi", {.name = "doc"});
  events.clear();
  // The selection change is reported with its new start.
  host.select(4, 4);
  // close_document returns false when a subscriber cancels in DocumentBeforeClose, and the kept
  // document is the active one afterwards.
  EXPECT_FALSE(host.close_document(keep));
  EXPECT_TRUE(host.close_document(doc));
  EXPECT_EQ(events, (std::vector<std::string>{"WindowSelectionChange 4", "DocumentBeforeClose keep",
                                              "DocumentBeforeClose doc"}));
  EXPECT_EQ(host.application()->ActiveDocument()->Name(), "keep");
}

TEST_F(HostTest, TemplateAddInsBuildBarsAndMacrosThatReachTheLibrarysObjects) {
  // The template has a reference, a bar of its own with a popup tagged "Kontsulta", and a popup
  // added to the built-in "Menu Bar". It also has two macros mapping names to member calls on the
  // add-in's global object.
  const auto path = write_template(R"(tolmeda-template 1
reference Test
bar "Own bar"
  popup caption="P" tag="Kontsulta" action="Refresh"
  end
end
bar "Menu Bar"
  popup caption="Own menu"
    button caption="Fails" action="Fails"
  end
end
macro Refresh AddIn.Kontsulta_Eguneratu_EUFR
macro Fails AddIn.Fails
)");
  Host host({registry_, "9.0"});
  host.use_factories("Test.Connect", create_connect, create_global);
  host.connect("Test.Connect");
  auto app = host.application();
  // The add-in is named after its file, and its template starts out saved.
  auto entry = app->AddIns()->Add(path, true);
  EXPECT_EQ(entry->Name(), "T.dot");
  EXPECT_TRUE(app->Templates()->Item(path)->Saved());

  auto popup = app->CommandBars()->Item("Own bar")->FindControl("Kontsulta");
  ASSERT_NE(popup, nullptr);
  events.clear();
  // Clicking the popup runs its action macro, which reaches the library through the "AddIn" member
  // of its global object.
  const MacroResult r = host.click(*popup);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(events, (std::vector<std::string>{"Invoke AddIn", "Invoke Kontsulta_Eguneratu_EUFR"}));

  const MacroResult failed =
      host.click(*app->CommandBars()->Item("Menu Bar")->Controls()->Item("Own menu")->Controls()->Item(1));
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.number, -2147217406);
  EXPECT_EQ(failed.source, "AddIn.Word");

  // Changing a bar the template defines marks the template unsaved.
  popup->Controls()->Add(ph::ControlType::kButton, true);
  EXPECT_FALSE(app->Templates()->Item("T.dot")->Saved());

  // Deleting the add-in takes back everything its template added: its bar, its popup in "Menu
  // Bar", the template and its macros.
  app->AddIns()->Item("T.dot")->Delete();
  EXPECT_EQ(app->AddIns()->Count(), 0);
  EXPECT_THROW(app->CommandBars()->Item("Own bar"), platform::RuntimeError);
  EXPECT_THROW(app->CommandBars()->Item("Menu Bar")->Controls()->Item("Own menu"), platform::RuntimeError);
  EXPECT_THROW(app->Templates()->Item("T.dot"), platform::RuntimeError);
  EXPECT_FALSE(host.run_macro("Refresh").ok);
}

TEST_F(HostTest, AListenerHearsTheStatusBarAndEveryChangeOfTheCommandBars) {
  struct Listener : HostListener {
    void status_bar_changed(const std::string& text) override { heard.push_back("status " + text); }
    void command_bars_changed() override { ++bar_changes; }
    std::vector<std::string> heard;
    int bar_changes = 0;
  } listener;
  const auto path = write_template("tolmeda-template 1\nreference Test\nbar \"Own bar\"\n  button caption=\"B\"\nend\n");
  Host host({registry_, "9.0"});
  host.set_listener(&listener);
  auto app = host.application();
  app->SetStatusBar("Itxaron...");
  app->SetStatusBar("");
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"status Itxaron...", "status "}));

  // Runs one action and returns how many command_bars_changed calls it caused.
  const auto changes = [&](auto&& change) {
    listener.bar_changes = 0;
    change();
    return listener.bar_changes;
  };
  EXPECT_GT(changes([&] { app->AddIns()->Add(path, true); }), 0);
  // The added bar follows the three built-in ones.
  EXPECT_EQ(host.command_bar_names(), (std::vector<std::string>{"Menu Bar", "Standard", "Formatting", "Own bar"}));
  auto button = app->CommandBars()->Item("Own bar")->Controls()->Item(1);
  EXPECT_GT(changes([&] { button->SetCaption("C"); }), 0);
  EXPECT_GT(changes([&] { button->Delete(); }), 0);
  EXPECT_GT(changes([&] { app->AddIns()->Item("T.dot")->Delete(); }), 0);
  EXPECT_GT(changes([&] { host.remove_command_bar("Standard"); }), 0);
  // Removing a bar that is already gone causes no call.
  EXPECT_EQ(changes([&] { host.remove_command_bar("Standard"); }), 0);

  // With the listener removed, status bar text is no longer reported.
  host.set_listener(nullptr);
  app->SetStatusBar("unheard");
  EXPECT_EQ(listener.heard.size(), 2u);
}

TEST_F(HostTest, RegisteredAddInsAreListedWithTheirNamesAndWhetherConnected) {
  register_addin("Test.Connect", "3");
  // LoadBehavior "0" is listed but not connected; add-ins appear in the order registered here.
  register_addin("Lazy.Connect", "0");
  ph::Registry r = ph::Registry::load(registry_);
  r.set_value(std::string(ph::kWordAddinsKey) + "\\Test.Connect", "FriendlyName", "Test add-in");
  r.save(registry_);
  Host host({registry_, "9.0"});
  host.use_factories("Test.Connect", create_connect, create_global);
  host.start();
  const auto listed = host.registered_addins();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].prog_id, "Test.Connect");
  EXPECT_EQ(listed[0].description, "Test add-in");
  EXPECT_EQ(listed[0].load_behaviour, "3");
  EXPECT_TRUE(listed[0].connected);
  EXPECT_EQ(listed[1].prog_id, "Lazy.Connect");
  EXPECT_EQ(listed[1].description, "");
  EXPECT_FALSE(listed[1].connected);

  // An unclosed section header makes the file unreadable, and registered_addins raises, so it
  // reads the registry again on each call.
  std::ofstream(registry_, std::ios::binary) << "[HKEY_CURRENT_USER\n";
  EXPECT_THROW(host.registered_addins(), platform::RuntimeError);
}

TEST_F(HostTest, AddingAFileThatIsNotATemplateRaises5) {
  const auto path = write_template("not a template\n");
  Host host({registry_, "9.0"});
  try {
    host.application()->AddIns()->Add(path, true);
    ADD_FAILURE();
  } catch (const platform::RuntimeError& e) {
    // A file without the template header raises kErrInvalidCall; a file that does not exist also
    // raises.
    EXPECT_EQ(e.number(), ph::kErrInvalidCall);
  }
  EXPECT_THROW(host.application()->AddIns()->Add((dir_ / "none.dot").string(), true), platform::RuntimeError);
}

TEST_F(HostTest, LanguagesHaveReadableNames) {
  Host host;
  // A Host built with default options names languages in English, and an unknown id raises.
  EXPECT_EQ(host.application()->Languages()->Item(3082)->NameLocal(), "Spanish (Spain-Modern Sort)");
  EXPECT_THROW(host.application()->Languages()->Item(12345), platform::RuntimeError);
  Host basque({"", "9.0", NameLanguage::kBasque});
  EXPECT_EQ(basque.application()->Languages()->Item(3082)->NameLocal(), "Gaztelania (Espainia, ordenatze modernoa)");
  Host french({"", "9.0", NameLanguage::kFrench});
  EXPECT_EQ(french.application()->Languages()->Item(2060)->NameLocal(), "Fran\u00e7ais (Belgique)");
  // Every known language needs both a Basque and a French name.
  for (const LanguageInfo& l : known_languages()) {
    EXPECT_FALSE(l.name_eu.empty() || l.name_fr.empty()) << l.tag;
  }
}

// The hosts name languages in the language the command speaks for the same
// locale: letter case does not matter, "C" asks for the default (Basque).
TEST(NameLanguageOfLocale, FollowsTheLocaleAsTheCommandDoes) {
  struct Case {
    const char* lc_all;
    const char* lang;
    NameLanguage want;
  } cases[] = {
      {"", "FR_FR", NameLanguage::kFrench},
      {"", "fr_BE.UTF-8", NameLanguage::kFrench},
      {"", "eu_ES@euro", NameLanguage::kBasque},
      {"C", "fr_FR.UTF-8", NameLanguage::kBasque},
      {"", "", NameLanguage::kBasque},
  };
  // LC_MESSAGES is held unset for the whole test, so only LC_ALL and LANG decide. An empty LC_ALL
  // falls through to LANG, while "C" in LC_ALL gives Basque even when LANG is French.
  const tolmeda::testing::ScopedVariable messages("LC_MESSAGES", std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all) + " " + c.lang);
    // Letter case and suffixes such as ".UTF-8" or "@euro" do not change the result.
    const tolmeda::testing::ScopedVariable all("LC_ALL", c.lc_all), lang("LANG", c.lang);
    EXPECT_EQ(name_language_of_locale(), c.want);
  }
}

// Tags as people write them: any letter case, "-" or "_", a language with
// its usual region.
TEST_F(HostTest, LanguagesAreFoundByTheirTagsAsPeopleWriteThem) {
  // Numeric ids are accepted as tags, and "es-tradnl" finds 1034, an id apart from "es-ES".
  const std::pair<const char*, std::int32_t> found[] = {
      {"eu", 1069},   {"EU", 1069},   {"eu-ES", 1069}, {"eu_es", 1069},    {"fr", 1036},   {"fr-FR", 1036},
      {"FR_fr", 1036}, {"fr-CA", 3084}, {"fr-ca", 3084}, {"FR-BE", 2060},   {"es-ES", 3082}, {"en-US", 1033},
      {"en-gb", 2057}, {"pt-BR", 1046}, {"3084", 3084},  {"es-tradnl", 1034},
  };
  for (const auto& [tag, id] : found) {
    const LanguageInfo* info = find_language(std::string_view(tag));
    ASSERT_NE(info, nullptr) << tag;
    EXPECT_EQ(info->id, id) << tag;
  }
  // Refused tags: an empty tag, an unknown language, a dangling "-", a region not paired with the
  // language, a missing separator and an unknown number.
  for (const char* tag : {"", "xx", "fr-", "-fr", "fr-XX", "eu-FR", "frFR", "99999"}) {
    EXPECT_EQ(find_language(std::string_view(tag)), nullptr) << tag;
  }
}

// A byte order mark at the start of a file says how it is written; it is not
// a character of the document.
TEST_F(HostTest, AByteOrderMarkIsNotACharacterOfTheDocument) {
  Host host;
  const auto path = (dir_ / "bom.txt").string();
  // The first three bytes are the UTF-8 byte order mark. It is dropped, so index 0 holds "E" and
  // the first word is "Etxe ".
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" "Etxe zuria\n";
  auto doc = host.open_document_file(path, {});
  EXPECT_EQ(doc->Content()->Text(), "Etxe zuria\r");
  host.select(0, 0);
  EXPECT_EQ(host.application()->Selection()->Words()->Item(1)->Text(), "Etxe ");
}

}  // namespace
}  // namespace hostsim
