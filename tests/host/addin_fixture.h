// The add-in, linked into the test program, running in the in-memory host
// with stand-ins for its data sets: every load and release is recorded
// (with the status bar text at that moment), and the popup's lookups come
// from tables the test fills.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addin/host/AddIn.h"
#include "addin/host/Connect.h"
#include "addin/host/globals.h"
#include "addin/ui/popup.h"
#include "addin/host/registration.h"
#include "addin/host/services.h"
#include "hostsim/host.h"
#include "platform/host/registry.h"
#include "platform/message_box.h"
#include "platform/runtime_error.h"

namespace quorvane::testing {

namespace ph = platform::host;

// Factories the host is given for the add-in's ProgId. Each call makes a new connection object or
// a new global object.
inline ph::AddInConnection* create_connect() { return new host::Connect; }
inline ph::Dispatch* create_global() { return new host::Global; }

class AddInFixture : public ::testing::Test {
 protected:
  // The folder is named by process id and test name, so concurrent runs and different tests never
  // share files. It is removed first in case an earlier run left it behind.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("quorvane_host_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(std::filesystem::path(TOLMEDA_SOURCE_DIR) / "data/templates/Quorvane00.dot",
                               folder_ / host::kShippedTemplate);
    registry_ = (folder_ / "registry.ini").string();

    // Every service the add-in calls is replaced by a lambda that records the call. load_engine
    // sets engine_loaded_ to engine_loads_. load_category_files throws error 53 when
    // category_file_ is false.
    host::Services& s = host::services();
    s.addin_folder = [this] { return folder_.string(); };
    s.user_data_folder = [this] { return folder_.string(); };
    s.support_email = [] { return std::string("laguntza@example.org"); };
    s.load_lemmatizers = [this] { record("load_lemmatizers"); };
    s.release_lemmatizers = [this] { record("release_lemmatizers"); };
    s.load_engine = [this] {
      record("load_engine");
      engine_loaded_ = engine_loads_;
    };
    s.unload_engine = [this] {
      record("unload_engine");
      engine_loaded_ = false;
    };
    s.engine_loaded = [this] { return engine_loaded_; };
    s.load_category_files = [this] {
      record("load_category_files");
      if (!category_file_) throw platform::RuntimeError(53, "TolmedaKatBatKlasea.Kargatu", "File not found: EUKat03.txt");
    };
    s.unload_category_files = [this] { record("unload_category_files"); };
    s.load_category_names = [this] { record("load_category_names"); };
    s.unload_category_names = [this] { record("unload_category_names"); };
    s.unload_windows = [this] { record("unload_windows"); };
    s.show_about = [this] { record("show_about"); };
    s.set_word_range = [this](std::unique_ptr<ph::Range> range) { record("word_range " + range->Text()); };
    s.show_consultation_window = [this] { record("show_consultation_window"); };
    // Reads the form's candidate text from candidates_, falling back to "EDL/" plus the form:
    // "etxe" gives "EDL/etxe". Each lemma of that list is looked up in records_, and a missing
    // lemma gives an empty record. The form "huts" always throws error 5.
    s.consult = [this](const std::string& form, std::int32_t language) {
      record("lemmatize " + form);
      if (form == "huts") throw platform::RuntimeError(5, "test", "lemmatizer failure");
      auto it = candidates_.find(form);
      const std::string candidates = it != candidates_.end() ? it->second : "EDL/" + form;
      return core::consult_candidates(form, language, core::read_lemma_list(candidates),
                                      [this](const std::string& lemma, std::int32_t) {
                                        auto found = records_.find(lemma);
                                        return core::LemmaLookup{found != records_.end() ? found->second : "", false};
                                      });
    };
    // The host is built after the services are set, and its factories point at the functions
    // above.
    host_ = std::make_unique<hostsim::Host>(hostsim::HostOptions{registry_, version_});
    host_->use_factories(host::kProgId, create_connect, create_global);
  }

  void TearDown() override {
    // The host is destroyed before the services are reset, so calls the add-in makes while
    // shutting down still reach the recording lambdas.
    host_.reset();
    host::reset_services();
    std::filesystem::remove_all(folder_);
  }

  void record(const std::string& what) {
    const auto& app = host::word_app;
    // Adds " (notice)" when the application exists and its status bar shows text, so a test can
    // see whether a notice was up during each load or release.
    calls_.push_back(what + (app && !app->StatusBar().empty() ? " (notice)" : ""));
  }

  // Writes the registry entries, pointing at no library (the factories
  // stand in for it), and starts the host.
  void start_registered() {
    ph::Registry r = ph::Registry::load(registry_);
    host::register_addin(r, "in-process");
    r.save(registry_);
    host_->start();
  }

  std::shared_ptr<ph::Application> app() const { return host_->application(); }
  hostsim::MacroResult call(const char* member) { return host_->call("Quorvane", "AddIn", member); }
  bool toolbar_present() const {
    // Any platform::RuntimeError from the lookup by name counts as the toolbar being absent.
    try {
      app()->CommandBars()->Item(quorvane::ui::kToolbarName);
      return true;
    } catch (const platform::RuntimeError&) {
      return false;
    }
  }

  std::filesystem::path folder_;
  std::string registry_;
  // Read only when SetUp builds the host, so changing it inside a test body does not reach host_.
  std::string version_ = "9.0";
  std::unique_ptr<hostsim::Host> host_;
  std::vector<std::string> calls_;
  // The value that the next load_engine call gives engine_loaded_.
  bool engine_loads_ = true;
  bool engine_loaded_ = false;
  // When false, load_category_files throws.
  bool category_file_ = true;
  // Form to candidate-list text, read by consult; forms not listed fall back to "EDL/" plus the
  // form.
  std::map<std::string, std::string> candidates_;
  // Lemma to record text; a lemma not listed gives an empty record.
  std::map<std::string, std::string> records_;
  platform::ScopedMessageRecorder messages_;
};

}  // namespace quorvane::testing
