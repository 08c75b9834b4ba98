// The add-in's life in the in-memory host, in the order the host drives it.
#include <gtest/gtest.h>

#include <fstream>

#include "addin/core/globals.h"
#include "addin/host/lifecycle.h"
#include "platform/host/errors.h"
#include "tests/host/addin_fixture.h"

namespace quorvane::testing {
namespace {

using Lifecycle = AddInFixture;

// Load calls in the order the fixture records them. The suffix marks loads made while the loading
// notice is up: a failed start leaves that notice on the status bar, and a full start clears it.
const std::vector<std::string> kLoaded = {"load_lemmatizers (notice)", "load_engine (notice)",
                                          "load_category_files (notice)", "load_category_names (notice)"};
// Quit and disconnect both release in this order, so a single list serves both tests; the windows
// are unloaded last.
const std::vector<std::string> kReleased = {"release_lemmatizers", "unload_engine", "unload_category_files",
                                            "unload_category_names", "unload_windows"};

TEST_F(Lifecycle, NormalStartLoadsEverythingWithTheNoticeAndInstallsTheWorkingTemplate) {
  start_registered();
  EXPECT_EQ(calls_, kLoaded);
  EXPECT_EQ(app()->StatusBar(), "");
  EXPECT_TRUE(std::filesystem::exists(folder_ / host::kWorkingTemplate));
  EXPECT_TRUE(host::template_installed);
  EXPECT_NE(app()->CommandBars()->Item(quorvane::ui::kToolbarName)->FindControl("Kontsulta"), nullptr);
  auto menu = app()->CommandBars()->Item("Menu Bar")->Controls()->Item("Tolmeda EU/FR Hiztegia");
  EXPECT_NO_THROW(menu->Controls()->Item("Kontsulta EU/F&R"));
  EXPECT_EQ(app()->AddIns()->Item(host::kWorkingTemplate)->Path(), folder_.string());

  const hostsim::MacroResult version = call("Version");
  ASSERT_TRUE(version.ok);
  EXPECT_EQ(std::get<std::string>(version.value), "1.0");
  EXPECT_EQ(std::get<std::string>(call("Folder").value), folder_.string());
  EXPECT_TRUE(messages_.shown.empty());

  // Clearing the record here means only the calls made by quit are compared, not the earlier
  // loads.
  calls_.clear();
  host_->quit();
  EXPECT_EQ(calls_, kReleased);
  EXPECT_FALSE(toolbar_present());
  // After quit the host pointers are reset, so any later call through them would meet null.
  EXPECT_EQ(host::word_app, nullptr);
  EXPECT_EQ(host::current_addin, nullptr);
}

// A working template holding junk is overwritten by a fresh copy on connection; the shipped file
// still exists afterwards, so it is copied, not moved.
TEST_F(Lifecycle, TheWorkingTemplateIsACopyOfTheShippedOneMadeAtEveryConnection) {
  std::ofstream(folder_ / host::kWorkingTemplate) << "old and broken";
  start_registered();
  EXPECT_TRUE(toolbar_present());
  EXPECT_TRUE(std::filesystem::exists(folder_ / host::kShippedTemplate));
}

TEST_F(Lifecycle, AFailedCopyKeepsThePreviousWorkingTemplate) {
  // After the rename there is no shipped template to copy from, but a usable working one remains,
  // so installation goes ahead with it.
  std::filesystem::rename(folder_ / host::kShippedTemplate, folder_ / host::kWorkingTemplate);
  start_registered();
  EXPECT_TRUE(toolbar_present());
  EXPECT_NE(host::current_addin, nullptr);
}

TEST_F(Lifecycle, ConnectingAfterStartUpLoadsAndInstallsAtOnce) {
  // Start-up alone, without registration, loads nothing; the loads happen as soon as connect is
  // called.
  host_->start();
  EXPECT_TRUE(calls_.empty());
  ASSERT_TRUE(host_->connect(host::kProgId));
  EXPECT_EQ(calls_, kLoaded);
  EXPECT_TRUE(toolbar_present());
  EXPECT_TRUE(call("Version").ok);
}

// Disconnecting while running gives the same release order as quitting and also takes the add-in
// out of the host's AddIns collection.
TEST_F(Lifecycle, RemovingWhileRunningReleasesThenShutsDown) {
  start_registered();
  calls_.clear();
  ASSERT_TRUE(host_->disconnect(host::kProgId));
  EXPECT_EQ(calls_, kReleased);
  EXPECT_FALSE(toolbar_present());
  EXPECT_EQ(app()->AddIns()->Count(), 0);
  EXPECT_EQ(host::current_addin, nullptr);
}

TEST_F(Lifecycle, AFailedStartUpLeavesTheAddInTerminatedWithoutAMessage) {
  // Unlike the renamed case, no template exists at all. Every load still runs, but installation
  // fails: the add-in ends up terminated, no message box is shown, and macros get the terminated
  // error from Global.AddIn.
  std::filesystem::remove(folder_ / host::kShippedTemplate);
  start_registered();
  EXPECT_EQ(calls_, kLoaded);
  EXPECT_EQ(host::current_addin, nullptr);
  EXPECT_FALSE(host::template_installed);
  EXPECT_TRUE(messages_.shown.empty());
  const hostsim::MacroResult r = call("Version");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.number, host::kErrTerminated);
  EXPECT_EQ(r.source, "Global.AddIn");
  EXPECT_EQ(r.description, "Add-In has terminated");
}

TEST_F(Lifecycle, AMissingCategoryFileEndsStartUpWhereItFails) {
  // Without the category file the third load fails, so the fourth is never reached. The notice
  // stays on the status bar, and a single log line records the failure.
  category_file_ = false;
  start_registered();
  EXPECT_EQ(calls_, (std::vector<std::string>{"load_lemmatizers (notice)", "load_engine (notice)",
                                              "load_category_files (notice)"}));
  EXPECT_EQ(app()->StatusBar(), host::kLoadingNotice);
  EXPECT_EQ(host::current_addin, nullptr);
  EXPECT_FALSE(toolbar_present());
  ASSERT_EQ(host_->log().size(), 1u);
  EXPECT_NE(host_->log()[0].find("OnStartupComplete failed: 53"), std::string::npos);
  EXPECT_EQ(call("Version").number, host::kErrTerminated);
}

// The loss of the toolbar is reported only once per connection: two selections after the removal
// give one message. Reconnecting rebuilds the toolbar and resets the report, so a second removal
// gives a second message.
TEST_F(Lifecycle, ARemovedToolbarIsNoticedOncePerConnection) {
  start_registered();
  host_->open_document("etxe zuria\n");
  ASSERT_TRUE(host_->remove_command_bar(quorvane::ui::kToolbarName));
  host_->select(2, 2);
  host_->select(5, 5);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].title, "Tolmeda EU/FR Hiztegia");
  EXPECT_EQ(messages_.shown[0].text,
            "Kanpoko arrazoiengatik 'Tolmeda EU/FR Hiztegia' aplikazioa deskargatua izan da (beste programa baten "
            "instalazioaren eraginez izan daiteke).\nMesedez, jar zaitez harremanetan Ibarkel enpresarekin "
            "(laguntza@example.org).");

  host_->disconnect(host::kProgId);
  host_->connect(host::kProgId);
  ASSERT_TRUE(host_->remove_command_bar(quorvane::ui::kToolbarName));
  host_->select(1, 1);
  EXPECT_EQ(messages_.shown.size(), 2u);
}

TEST_F(Lifecycle, ClosingAnyDocumentEmptiesTheToolbarPopupAndMarksTheTemplateSaved) {
  start_registered();
  auto first = host_->open_document("etxe\n", {.name = "first"});
  auto second = host_->open_document("kale\n", {.name = "second"});
  // Nested popups and a button are added under the toolbar popup, and one button under the menu
  // popup, so the close can be checked for clearing one and not the other.
  auto popup = app()->CommandBars()->Item(quorvane::ui::kToolbarName)->FindControl("Kontsulta");
  auto sub = popup->Controls()->Add(ph::ControlType::kPopup, true);
  sub->Controls()->Add(ph::ControlType::kPopup, true)->Controls()->Add(ph::ControlType::kButton, true);
  auto menu_popup = app()->CommandBars()->Item("Menu Bar")->Controls()->Item("Tolmeda EU/FR Hiztegia")
                        ->Controls()->Item("Kontsulta EU/F&R");
  menu_popup->Controls()->Add(ph::ControlType::kButton, true);
  const std::string working = (folder_ / host::kWorkingTemplate).string();
  // The controls added above leave the working template unsaved; closing a document must mark it
  // saved.
  EXPECT_FALSE(app()->Templates()->Item(working)->Saved());

  ASSERT_TRUE(host_->close_document(first));
  EXPECT_EQ(popup->Controls()->Count(), 0);
  EXPECT_EQ(menu_popup->Controls()->Count(), 1);
  EXPECT_TRUE(app()->Templates()->Item(working)->Saved());
}

TEST_F(Lifecycle, BeginShutdownTerminatesThePublicObjects) {
  // Connect is driven directly here rather than through the host, so each lifecycle step is called
  // explicitly.
  host::Connect connect;
  host::Global global;
  ph::CustomData custom;
  connect.OnConnection(app(), ph::ConnectMode::kStartup, nullptr, custom);
  connect.OnStartupComplete(custom);
  auto addin = global.AddIn();
  EXPECT_EQ(addin->Word(), app());
  connect.OnBeginShutdown(custom);
  // Each pair runs one call and gives the source its error must carry. Both the AddIn fetched
  // before shutdown and a fresh Global.AddIn must throw, and reaching ADD_FAILURE means the call
  // did not throw.
  for (const auto& [what, source] : {std::pair<std::function<void()>, const char*>{[&] { addin->Word(); }, "AddIn.Word"},
                                     {[&] { global.AddIn(); }, "Global.AddIn"}}) {
    try {
      what();
      ADD_FAILURE() << source;
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.number(), -2147217406);
      EXPECT_EQ(e.source(), source);
      EXPECT_EQ(e.description(), "Add-In has terminated");
    }
  }
  EXPECT_FALSE(toolbar_present());
  // The toolbar is already gone after begin-shutdown; OnDisconnection still completes the sequence
  // the host would drive.
  connect.OnDisconnection(ph::DisconnectMode::kHostShutdown, custom);
}

TEST_F(Lifecycle, EntryPointsNeverPassAFailureOn) {
  start_registered();
  // Both a platform error and a standard exception are injected, so the entry points are shown to
  // absorb either kind.
  host::services().show_about = [] { throw platform::RuntimeError(1, "frmBuruz", "broken"); };
  host::services().show_consultation_window = [] { throw std::runtime_error("broken"); };
  host_->open_document("etxe\n");
  for (const char* member : {"About_Leihoa_Erakutsi_EUFR", "Informazio_Gehiago_Erakutsi_EUFR",
                             "Kontsulta_Eguneratu_EUFR", "Menuko_Kontsulta_Eguneratu_EUFR"}) {
    SCOPED_TRACE(member);
    EXPECT_TRUE(call(member).ok);
  }
  // Folder differs from the four entry points: its error number reaches the caller as the macro
  // result, and an unknown macro name gets kErrNotSupported.
  host::services().addin_folder = []() -> std::string { throw platform::RuntimeError(7, "x", "out of memory"); };
  EXPECT_EQ(call("Folder").number, 7);
  EXPECT_EQ(call("Unknown").number, ph::kErrNotSupported);
}

TEST_F(Lifecycle, MoreInformationLoadsTheDataFirstWhenTheEngineIsNotLoaded) {
  engine_loads_ = false;
  start_registered();
  host_->open_document("etxe zuria\n");
  // Position 6 lies inside the second word, which is why the lookup records "zuria".
  host_->select(6, 6);
  calls_.clear();
  // The first load failed; letting loads succeed now shows the macro running the whole load
  // sequence before the lookup and the window.
  engine_loads_ = true;
  EXPECT_TRUE(call("Informazio_Gehiago_Erakutsi_EUFR").ok);
  std::vector<std::string> want = kLoaded;
  want.insert(want.end(), {"word_range zuria", "show_consultation_window"});
  EXPECT_EQ(calls_, want);
  EXPECT_EQ(core::display_option, 0);
}

TEST_F(Lifecycle, ConsultingFromTheDocumentReportsNoEngineThenNoDocument) {
  engine_loads_ = false;
  start_registered();
  // With no engine, the not-loaded message is shown.
  host::consult_from_document();
  // From here the engine counts as loaded, so the next call gets past the engine check and stops
  // at the missing document.
  engine_loaded_ = true;
  // Resetting the language to 0 shows that the no-document path still sets it, to 1069.
  core::text_language = 0;
  host::consult_from_document();
  EXPECT_EQ(core::text_language, 1069);
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[0].text, "Tolmeda hiztegia ez dago kargatua!");
  EXPECT_EQ(messages_.shown[1].text, "Ireki ezazu dokumentu bat bertako esaldia aztertzeko.");
  for (const auto& m : messages_.shown) EXPECT_EQ(m.title, "Tolmeda EU/FR Hiztegia");

  // The language marker in the text moves text_language to 3082. With a document open, no third
  // message is shown.
  host_->open_document("{{es:casa}}\n");
  host::consult_from_document();
  EXPECT_EQ(core::text_language, 3082);
  EXPECT_EQ(messages_.shown.size(), 2u);
}

}  // namespace
}  // namespace quorvane::testing
