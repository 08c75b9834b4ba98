// libquorvane.so as the host loads it: registered in the host's registry
// file, opened by its path, created through its two factories.  The add-in's
// folder is a copy of the build's, with the scripted test engine in place of
// the dictionary engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "addin/host/exports.h"
#include "cli/host_commands.h"
#include "cli/messages.h"
#include "hostsim/host.h"
#include "hostsim/snapshot.h"
#include "platform/dynamic_library.h"
#include "platform/host/registry.h"
#include "platform/runtime_error.h"
#include "tests/platform/scoped_variable.h"

namespace {

namespace fs = std::filesystem;
namespace ph = platform::host;

// The names the tests look the connection and the toolbar up by.
constexpr char kProgId[] = "Quorvane.Connect";
constexpr char kToolbar[] = "Tolmeda EU/FR Hiztegia";
// The commands' default library, where tests name none.
const std::string kNoLibrary = "/nonexistent/libquorvane.so";

class AddInLibrary : public ::testing::Test {
 protected:
  // Each test gets a fresh folder holding copies of the built add-in files, its own registry file
  // and a data folder. XDG_DATA_HOME points into that folder until TearDown.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quorvane_library_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The build's files are read from the folder named by TOLMEDA_ADDIN_DIR.
    const fs::path build = std::getenv("TOLMEDA_ADDIN_DIR");
    for (const char* file : {"libquorvane.so", "Quorvane00.dot", "Quorvane.ini", "EUKat03.txt", "ESKat03.txt"}) {
      fs::copy_file(build / file, folder_ / file);
    }
    // The test engine is copied under the name libmenkarot.so.
    fs::copy_file(TEST_ENGINE, folder_ / "libmenkarot.so");
    registry_ = (folder_ / "registry.ini").string();
    // What the add-in writes goes to the user's data folder.
    const char* data = std::getenv("XDG_DATA_HOME");
    // The old value, or its absence, is kept so that TearDown can restore the variable or unset
    // it.
    saved_data_home_ = data != nullptr ? std::optional<std::string>(data) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    fs::create_directories(folder_ / "data");
  }
  void TearDown() override {
    if (saved_data_home_) {
      ::setenv("XDG_DATA_HOME", saved_data_home_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(folder_);
  }

  // Registers the copy as `tolmeda register` does.
  void register_library() {
    ph::Registry r;
    r.set_value("HKEY_CLASSES_ROOT\\Quorvane.Connect\\CLSID", "@", "{1}");
    r.set_value("HKEY_CLASSES_ROOT\\CLSID\\{1}\\InprocServer32", "@", (folder_ / "libquorvane.so").string());
    r.set_value(std::string(ph::kWordAddinsKey) + "\\Quorvane.Connect", "LoadBehavior", "3");
    r.save(registry_);
  }

  bool toolbar_present(hostsim::Host& host) {
    try {
      host.application()->CommandBars()->Item(kToolbar);
      return true;
    } catch (const platform::RuntimeError&) {
      return false;
    }
  }

  fs::path folder_;
  std::string registry_;
  std::optional<std::string> saved_data_home_;
};

using tolmeda::testing::ScopedVariable;

TEST_F(AddInLibrary, StartsFromTheRegistryAndAnswersThroughItsGlobalObject) {
  register_library();
  hostsim::Host host({registry_, "9.0"});
  host.start();
  // gtest builds the streamed message only when the check fails, so front() is read only from a
  // non-empty log.
  EXPECT_TRUE(host.log().empty()) << host.log().front();
  ASSERT_TRUE(host.is_connected(kProgId));
  EXPECT_TRUE(toolbar_present(host));
  // Not in the add-in's folder, which may be read-only (an unpacked extension).
  EXPECT_TRUE(fs::exists(folder_ / "data/tolmeda/Quorvane01.dot"));
  EXPECT_FALSE(fs::exists(folder_ / "Quorvane01.dot"));
  // Version, Folder and Word are members of the add-in's global object, reached through the host's
  // macro call.
  EXPECT_EQ(std::get<std::string>(host.call("Quorvane", "AddIn", "Version").value), "1.0");
  EXPECT_EQ(std::get<std::string>(host.call("Quorvane", "AddIn", "Folder").value), folder_.string());
  const auto word = host.call("Quorvane", "AddIn", "Word");
  ASSERT_TRUE(word.ok);
  EXPECT_EQ(std::get<std::shared_ptr<ph::Application>>(word.value), host.application());

  // The host's error 5 reaches the add-in's handler across the library
  // boundary: the toolbar-gone notice goes to the standard error stream.
  host.open_document("etxe\n");
  // With the toolbar removed, each selection change meets the host's error 5. The notice must
  // appear once in total: find equal to rfind allows at most one copy, and the next check requires
  // one.
  host.remove_command_bar(kToolbar);
  ::testing::internal::CaptureStderr();
  host.select(1, 1);
  host.select(2, 2);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("Kanpoko arrazoiengatik"), err.rfind("Kanpoko arrazoiengatik"));
  EXPECT_NE(err.find("Tolmeda EU/FR Hiztegia: Kanpoko arrazoiengatik"), std::string::npos);

  // Quitting disconnects the add-in, and the log stays empty through shutdown.
  host.quit();
  EXPECT_FALSE(host.is_connected(kProgId));
  EXPECT_TRUE(host.log().empty());
}

// Views that keep what the add-in shows them.
struct RecordedWindows : quorvane::ui::WindowToolkit {
  struct Consultation : quorvane::ui::ConsultationWindowView {
    explicit Consultation(RecordedWindows& owner) : owner(owner) {}
    void render(const quorvane::ui::ConsultationWindowState& state) override { owner.last_state = state; }
    void show_window() override { ++owner.shown; }
    bool is_minimized() const override { return false; }
    // A fixed 7 units per byte keeps any width-based layout the same on each run.
    int text_width(std::string_view text) const override { return static_cast<int>(text.size()) * 7; }
    void unload() override { ++owner.unloaded; }
    RecordedWindows& owner;
  };
  struct About : quorvane::ui::AboutWindowView {
    explicit About(RecordedWindows& owner) : owner(owner) {}
    void show_window() override { ++owner.shown; }
    void unload() override { ++owner.unloaded; }
    RecordedWindows& owner;
  };
  quorvane::ui::ConsultationWindowView* create_consultation_view(quorvane::ui::ConsultationWindowEvents&) override {
    return &views.emplace_back(*this);
  }
  quorvane::ui::AboutWindowView* create_about_view(const quorvane::ui::AboutWindowContent& content,
                                                   quorvane::ui::AboutWindowEvents&) override {
    about_title = content.title;
    return &abouts.emplace_back(*this);
  }
  std::deque<Consultation> views;
  std::deque<About> abouts;
  quorvane::ui::ConsultationWindowState last_state;
  std::string about_title;
  int shown = 0;
  int unloaded = 0;
};

TEST_F(AddInLibrary, AHostInstallsItsMessageBoxesAndItsWindowToolkit) {
  register_library();
  hostsim::Host host({registry_, "9.0"});
  host.start();
  ASSERT_TRUE(host.is_connected(kProgId));
  platform::DynamicLibrary library((folder_ / "libquorvane.so").string());
  // The three exported entry points are looked up by name in the copied library, which the host
  // has already loaded.
  auto* version = library.entry<QuorvaneWindowViewsVersionFunction>("QuorvaneWindowViewsVersion");
  auto* set_messages = library.entry<QuorvaneSetMessageBoxServiceFunction>("QuorvaneSetMessageBoxService");
  auto* set_toolkit = library.entry<QuorvaneSetWindowToolkitFunction>("QuorvaneSetWindowToolkit");
  EXPECT_EQ(version(), quorvane::ui::kWindowViewsVersion);

  platform::MessageRecorder messages;
  EXPECT_EQ(set_messages(&messages), nullptr);  // the add-in's own was in use
  // No document is open yet, so the command shows exactly one message box, captured by the
  // recorder.
  ASSERT_TRUE(host.call("Quorvane", "AddIn", "Informazio_Gehiago_Erakutsi_EUFR").ok);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Ireki ezazu dokumentu bat bertako esaldia aztertzeko.");

  RecordedWindows windows;
  // From here on, the add-in's windows are created through RecordedWindows.
  set_toolkit(&windows);
  host.open_document("Etxe zuria.\n");
  host.select(5, 5);
  ASSERT_TRUE(host.call("Quorvane", "AddIn", "Informazio_Gehiago_Erakutsi_EUFR").ok);
  ASSERT_EQ(windows.views.size(), 1u);
  EXPECT_EQ(windows.shown, 1);
  // The document's "\n" comes back as "\r" in the window's text.
  EXPECT_EQ(windows.last_state.rtxtHitzaEtaIngurunea.text, "Etxe zuria.\r");
  EXPECT_EQ(windows.last_state.title, "Tolmeda EU/FR Hiztegia");
  ASSERT_TRUE(host.call("Quorvane", "AddIn", "About_Leihoa_Erakutsi_EUFR").ok);
  EXPECT_EQ(windows.about_title, "Tolmeda EU/FR Hiztegia");
  // Disconnection unloads both windows.
  host.quit();
  // Two unloads: the consultation window and the about window.
  EXPECT_EQ(windows.unloaded, 2);
  // The toolkit is cleared before windows goes out of scope. The message service is set back to
  // null, and the call returns the recorder it replaces.
  set_toolkit(nullptr);
  EXPECT_EQ(set_messages(nullptr), &messages);
}

TEST_F(AddInLibrary, WithoutACategoryFileStartUpEndsAndTheAddInIsTerminated) {
  // Without ESKat03.txt start-up fails. The host logs the error number and the file name, and no
  // toolbar is made. A call to the global object fails with the given number and source, and the
  // status bar keeps its loading text.
  fs::remove(folder_ / "ESKat03.txt");
  register_library();
  hostsim::Host host({registry_, "9.0"});
  host.start();
  ASSERT_EQ(host.log().size(), 1u);
  EXPECT_NE(host.log()[0].find("OnStartupComplete failed: 53"), std::string::npos) << host.log()[0];
  EXPECT_NE(host.log()[0].find("ESKat03.txt"), std::string::npos) << host.log()[0];
  EXPECT_FALSE(toolbar_present(host));
  const auto r = host.call("Quorvane", "AddIn", "Version");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.number, -2147217406);
  EXPECT_EQ(r.source, "Global.AddIn");
  EXPECT_EQ(host.application()->StatusBar(), "Itxaron Tolmeda EU/FR Hiztegia memorian kargatu arte...");
}

TEST_F(AddInLibrary, TheToolbarPopupOpensThroughTheTemplatesMacro) {
  register_library();
  hostsim::Host host({registry_, "9.0"});
  host.start();
  host.open_document("{{es:casa}}\n");
  host.select(1, 1);
  // Clicking the toolbar's "Kontsulta" popup fills its controls. format_tree prints one line per
  // control, with its face number in brackets.
  auto popup = host.application()->CommandBars()->Item(kToolbar)->FindControl("Kontsulta");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(host.click(*popup).ok);
  EXPECT_EQ(hostsim::format_tree(hostsim::snapshot(*popup->Controls())),
            "| Spanish (Spain-Modern Sort) da uneko hizkuntza [face 463]\n");
}

struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

// Runs a command with kNoLibrary as its default library and captures both output streams. Tests
// that need the add-in pass --library.
CommandRun run(int (*command)(const std::vector<std::string>&, const std::string&, std::ostream&, std::ostream&),
               const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = command(args, kNoLibrary, out, err);
  return CommandRun{status, out.str(), err.str()};
}

TEST_F(AddInLibrary, RegisterWritesTheEntriesTheHostStartsFrom) {
  const std::string library = (folder_ / "libquorvane.so").string();
  // Registering by path prints what was written.
  const CommandRun r = run(tolmeda::cli::register_command, {"--registry", registry_, library});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Registered Quorvane.Connect (" + library + ") in " + registry_ + "\n");
  {
    hostsim::Host host({registry_, "9.0"});
    host.start();
    EXPECT_TRUE(host.is_connected(kProgId));
    EXPECT_TRUE(toolbar_present(host));
  }
  EXPECT_EQ(run(tolmeda::cli::register_command, {"--registry", registry_, "--unregister"}).status, 0);
  hostsim::Host host({registry_, "9.0"});
  host.start();
  EXPECT_FALSE(host.is_connected(kProgId));

  // Status 2 covers both a library path that does not exist and an unknown option.
  EXPECT_EQ(run(tolmeda::cli::register_command, {"--registry", registry_, (folder_ / "none.so").string()}).status, 2);
  EXPECT_EQ(run(tolmeda::cli::register_command, {"--bogus"}).status, 2);
}

// Only a library a host can start is registered, and only the default
// registry's folder is made; a registry that cannot be written says why.
TEST_F(AddInLibrary, RegisterRefusesWhatAHostCouldNotStartAndSaysWhy) {
  const std::string library = (folder_ / "libquorvane.so").string();
  // A copy of a text file under a .so name gives a path that exists but is not a loadable library.
  fs::copy_file("/etc/passwd", folder_ / "passwd.so");
  struct Case {
    const char* name;
    std::string library;
    const char* why;
  } refused[] = {
      {"not a library", (folder_ / "passwd.so").string(), "ez da gehigarriaren liburutegia"},
      {"a library without the add-in's factories", (folder_ / "libmenkarot.so").string(), "CreateConnect"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const CommandRun r = run(tolmeda::cli::register_command, {"--registry", registry_, c.library});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    // A refused library leaves the registry file uncreated.
    EXPECT_FALSE(fs::exists(registry_));
  }

  // A registry in folders that do not exist gives status 3. The message names the path and the
  // system's reason, and none of the folders is created.
  const fs::path missing = folder_ / "no" / "such" / "registry.ini";
  const CommandRun in_missing_folder = run(tolmeda::cli::register_command, {"--registry", missing.string(), library});
  EXPECT_EQ(in_missing_folder.status, 3);
  EXPECT_NE(in_missing_folder.err.find(missing.string()), std::string::npos) << in_missing_folder.err;
  EXPECT_NE(in_missing_folder.err.find("No such file or directory"), std::string::npos) << in_missing_folder.err;
  EXPECT_NE(in_missing_folder.err.find("erregistro-fitxategia ezin izan da idatzi"), std::string::npos)
      << in_missing_folder.err;
  EXPECT_FALSE(fs::exists(folder_ / "no"));
  // The reason is the command's own text, in the interface language.
  tolmeda::cli::set_ui_language(tolmeda::cli::UiLanguage::kFrench);
  const CommandRun in_french = run(tolmeda::cli::register_command, {"--registry", missing.string(), library});
  // Basque is set back right after the run, before the checks, so the rest of this test and the
  // tests after it see Basque again.
  tolmeda::cli::set_ui_language(tolmeda::cli::UiLanguage::kBasque);
  EXPECT_EQ(in_french.status, 3);
  EXPECT_EQ(in_french.err, "tolmeda: le fichier de registre " + missing.string() +
                               " n'a pas pu \u00eatre \u00e9crit: No such file or directory\n");

  // The default registry: its folder is made.
  ScopedVariable registry("TOLMEDA_REGISTRY", std::nullopt);
  ScopedVariable config("XDG_CONFIG_HOME", (folder_ / "config").string());
  const CommandRun by_default = run(tolmeda::cli::register_command, {library});
  EXPECT_EQ(by_default.status, 0) << by_default.err;
  EXPECT_TRUE(fs::exists(folder_ / "config/tolmeda/registry.ini"));
}

TEST_F(AddInLibrary, PopupPrintsTheToolbarOrMenuPopupAsATreeOrJson) {
  // LC_ALL and LC_MESSAGES are unset so that LANG alone picks the language the host's language
  // names are written in.
  ScopedVariable all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt), lang("LANG", "eu_ES.UTF-8");
  const std::string library = (folder_ / "libquorvane.so").string();
  const std::string doc = (fs::path(TOLMEDA_SOURCE_DIR) / "data/samples/documents/spanish.txt").string();
  const CommandRun tree = run(tolmeda::cli::popup_command, {"--library", library, "--language", "es", doc, "4"});
  ASSERT_EQ(tree.status, 0) << tree.err;
  EXPECT_EQ(tree.out, "| Gaztelania (Espainia, ordenatze modernoa) da uneko hizkuntza [face 463]\n");

  // "3:4" is start 3 with length 4, so the selection runs from 3 to 7 and echoes "casa". "3082" is
  // accepted for Spanish just as "es" is.
  const CommandRun json =
      run(tolmeda::cli::popup_command, {"--menu", "--json", "--library", library, "--language", "3082", doc, "3:4"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "{\"file\": \"" + doc +
                          "\", \"bar\": \"menu\", \"selection\": {\"start\": 3, \"end\": 7, \"text\": \"casa\"}, "
                          "\"controls\": [{\"type\": \"button\", \"caption\": \"Gaztelania (Espainia, ordenatze modernoa) "
                          "da uneko hizkuntza\", \"tag\": \"\", \"face\": 463, \"group\": true, \"controls\": []}], "
                          "\"messages\": []}\n");
}

// --language takes tags as people write them; the language's name is the
// host's, in the user's language, and never English inside the add-in's
// Basque sentence.
TEST_F(AddInLibrary, PopupLanguageTagsAndTheHostsNamesInTheUsersLanguage) {
  // The locale variables are unset here, and each case sets LANG itself.
  ScopedVariable all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt);
  const std::string library = (folder_ / "libquorvane.so").string();
  const std::string doc = (fs::path(TOLMEDA_SOURCE_DIR) / "data/samples/documents/spanish.txt").string();
  struct Case {
    const char* tag;
    const char* lang;
    const char* want;
  } cases[] = {
      {"ES-es", "fr_FR.UTF-8", "| Espagnol (Espagne, tri moderne) da uneko hizkuntza [face 463]\n"},
      {"es_ES", "eu_ES.UTF-8", "| Gaztelania (Espainia, ordenatze modernoa) da uneko hizkuntza [face 463]\n"},
      {"fr-be", "fr_BE.UTF-8", "| Français (Belgique) da uneko hizkuntza [face 463]\n"},
      {"en-US", "C", "| Ingelesa (AEB) da uneko hizkuntza [face 463]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    ScopedVariable lang("LANG", c.lang);
    // As the program does before it runs a command.
    tolmeda::cli::set_ui_language(tolmeda::cli::ui_language_from_environment());
    const CommandRun r = run(tolmeda::cli::popup_command, {"--library", library, "--language", c.tag, doc, "4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.want);
  }
  // Back to Basque for the loop below and for later tests.
  tolmeda::cli::set_ui_language(tolmeda::cli::UiLanguage::kBasque);
  // The tags of Basque and French reach the consultation: the test engine
  // knows no word, and says so in the popup.
  for (const char* tag : {"eu-ES", "EU", "fr-FR", "fr-ca", "FR_fr"}) {
    SCOPED_TRACE(tag);
    const CommandRun r = run(tolmeda::cli::popup_command, {"--library", library, "--language", tag, doc, "4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "| Ez du itzulpena aurkitu [face 463]\n");
  }
}

TEST_F(AddInLibrary, PopupRefusesBadInputAndReportsAnAddInThatCannotStart) {
  const std::string library = (folder_ / "libquorvane.so").string();
  const std::string doc = (fs::path(TOLMEDA_SOURCE_DIR) / "data/samples/documents/basque.txt").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
  };
  // Status 2 is for bad arguments or input and 3 for a library that cannot be loaded. "unknown
  // language" and "default library missing" both use the default library, yet they give 2 and 3,
  // so the language is refused before any library is needed. /dev/zero shows that an endless input
  // is refused rather than read forever.
  const Case cases[] = {
      {"no offset", {"--library", library, doc}, 2},
      {"offset past the end", {"--library", library, doc, "100000"}, 2},
      {"length past the end", {"--library", library, doc, "1:100000"}, 2},
      {"offset not a number", {"--library", library, doc, "x"}, 2},
      {"unknown language", {"--language", "xx", doc, "1"}, 2},
      {"missing file", {"--library", library, (folder_ / "none.txt").string(), "1"}, 2},
      {"a folder", {"--library", library, folder_.string(), "0"}, 2},
      {"a device that never ends", {"--library", library, "/dev/zero", "1"}, 2},
      {"missing library", {"--library", (folder_ / "none.so").string(), doc, "1"}, 3},
      {"default library missing", {doc, "1"}, 3},
      {"a host version that is not one", {"--version", "abc", "--library", library, doc, "1"}, 2},
      {"a host version without its minor number", {"--version", "10", "--library", library, doc, "1"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandRun r = run(tolmeda::cli::popup_command, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Each refusal prints nothing on the standard output and some reason on the standard error.
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(r.err.empty());
  }
}

// A dictionary that did not load: the popup shows what the add-in shows, and
// the command fails.
TEST_F(AddInLibrary, PopupOfADictionaryThatDidNotLoadShowsItAndFails) {
  const fs::path script = folder_ / "engine_script";
  // The script given in TOLMEDA_TEST_ENGINE_SCRIPT leaves the dictionary unloaded. The popup is
  // still printed, and the status is 3.
  std::ofstream(script) << "hasieratu 0\n";
  ScopedVariable engine("TOLMEDA_TEST_ENGINE_SCRIPT", script.string());
  const std::string doc = (fs::path(TOLMEDA_SOURCE_DIR) / "data/samples/documents/basque.txt").string();
  const CommandRun r =
      run(tolmeda::cli::popup_command, {"--library", (folder_ / "libquorvane.so").string(), doc, "1"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "  Tolmeda Hiztegia ez dago kargatua [face 1019]\n");
  EXPECT_NE(r.err.find("ez daude kargatuta"), std::string::npos) << r.err;
}

// The host-version notice of an e-mail message is the command's answer: on
// the standard output, each of its line breaks a line break.
TEST_F(AddInLibrary, PopupPrintsTheNoticeThatTakesThePopupsPlace) {
  const std::string library = (folder_ / "libquorvane.so").string();
  const std::string doc = (fs::path(TOLMEDA_SOURCE_DIR) / "data/samples/documents/basque.txt").string();
  // With --email, the notice printed is the command's answer: status 0, "\r" changed to line
  // breaks, nothing about it on the standard error. In JSON it appears under "messages".
  const CommandRun r = run(tolmeda::cli::popup_command, {"--email", "--library", library, doc, "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Tolmeda EU/FR Hiztegia: Bertsio honetarako 'Kontsulta EU/FR' funtzioa", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("erabil dezakezu.\n\nLa funci\u00f3n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_EQ(r.err.find("Bertsio"), std::string::npos) << r.err;
  const CommandRun json = run(tolmeda::cli::popup_command, {"--email", "--json", "--library", library, doc, "1"});
  EXPECT_NE(json.out.find("\"messages\": [{\"title\": \"Tolmeda EU/FR Hiztegia\", \"text\": \"Bertsio"), std::string::npos)
      << json.out;
}

// A document of one endless word: the consulted word and the echoed
// selection are bounded.
TEST_F(AddInLibrary, PopupBoundsTheConsultedWordAndTheEchoedSelection) {
  constexpr int kLongWord = 1 << 16;
  const std::string library = (folder_ / "libquorvane.so").string();
  const fs::path doc = folder_ / "long.txt";
  // One word of 65536 letters, then " etxe": offset 0 falls in the long word.
  std::ofstream(doc) << std::string(kLongWord, 'a') << " etxe\n";
  const fs::path script = folder_ / "engine_script";
  std::ofstream(script) << "*\t1\t1\tx\tiz.<KAT>maison<AEO><AMS>\\0\n";  // every key has a record
  ScopedVariable engine("TOLMEDA_TEST_ENGINE_SCRIPT", script.string());
  const CommandRun word = run(tolmeda::cli::popup_command, {"--library", library, doc.string(), "0"});
  EXPECT_EQ(word.status, 0) << word.err;
  EXPECT_EQ(word.out, "| Ez du itzulpena aurkitu [face 463]\n");

  // "0:65536" selects the whole long word. The JSON reports end 65536 but echoes only 1000 of its
  // characters, which keeps the output under 4000 bytes.
  const CommandRun json =
      run(tolmeda::cli::popup_command, {"--json", "--library", library, doc.string(), "0:" + std::to_string(kLongWord)});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_LT(json.out.size(), 4000u);
  EXPECT_NE(json.out.find("\"end\": " + std::to_string(kLongWord)), std::string::npos);
  EXPECT_NE(json.out.find("\"text\": \"" + std::string(1000, 'a') + "\""), std::string::npos);
}

// The add-in's folder may be read-only (an installed copy): what the add-in
// writes goes to the user's data folder.  When that cannot be written, the
// reason is given.
TEST_F(AddInLibrary, PopupWorksFromAReadOnlyFolderAndSaysWhatCouldNotBeWritten) {
  const std::string library = (folder_ / "libquorvane.so").string();
  const std::string doc = (fs::path(TOLMEDA_SOURCE_DIR) / "data/samples/documents/basque.txt").string();
  // The folder becomes read and execute only for everyone.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const CommandRun r = run(tolmeda::cli::popup_command, {"--library", library, doc, "1"});
  // Write access is given back right after the run, before any check, so TearDown can remove the
  // folder even when a check fails.
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "| Ez du itzulpena aurkitu [face 463]\n");
  // The popup still works, and no working template is written beside the library.
  EXPECT_FALSE(fs::exists(folder_ / "Quorvane01.dot"));

  // A data folder below a file cannot be made, whoever runs the test.
  std::ofstream(folder_ / "a_file") << "x";
  // With XDG_DATA_HOME pointing at a plain file, its tolmeda subfolder cannot be created.
  ScopedVariable data("XDG_DATA_HOME", (folder_ / "a_file").string());
  ::testing::internal::CaptureStderr();
  const CommandRun failed = run(tolmeda::cli::popup_command, {"--library", library, doc, "1"});
  const std::string add_in_said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failed.status, 3);
  EXPECT_NE(add_in_said.find("the working template " + (folder_ / "a_file/tolmeda/Quorvane01.dot").string() +
                             " could not be written"),
            std::string::npos)
      << add_in_said;
  EXPECT_NE(add_in_said.find("Not a directory"), std::string::npos) << add_in_said;
}

}  // namespace
