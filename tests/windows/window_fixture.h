// The consultation window over the in-memory host, with the whole add-in's
// folder of the build (lemmatizers, engine and sample dictionaries, category
// files): a document is opened, the selection put on a word, and the window
// opened as the add-in's menu entry opens it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>
#include <string>
#include <string_view>

#include "addin/core/Kategoriak.h"
#include "addin/core/TolmedaKatBatKlasea.h"
#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "addin/core/lemmatizer_binding.h"
#include "addin/host/globals.h"
#include "addin/host/lifecycle.h"
#include "addin/ui/windows.h"
#include "hostsim/host.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "tests/lemmatizer/pair_transducer.h"

namespace quorvane::testing {

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    core::set_addin_folder(tolmeda::testing::built_addin_folder());
    platform::ScopedMessageRecorder messages;
    core::load_lemmatizers();
    core::indizeak_instance().Kargatu();
    core::katbat_instance().Kargatu();
    core::kategoriak_instance().Kargatu();
    ASSERT_TRUE(core::indizeak_instance().Kargatuak());
  }
  static void TearDownTestSuite() {
    platform::ScopedMessageRecorder messages;
    core::kategoriak_instance().deskargatu();
    core::katbat_instance().deskargatu();
    core::indizeak_instance().deskargatu();
    core::release_lemmatizers();
    core::unbind_lemmatizers();
    core::unbind_engine();
    core::set_addin_folder("");
  }

  void SetUp() override {
    if (!tolmeda::testing::built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons";
    core::interface_language = core::kInterfaceBasque;
    core::display_option = 0;
    core::text_language = 0;
    host::word_app = host_.application();
    ui::set_window_application([] { return host::word_app; });
  }
  void TearDown() override {
    ui::unload_windows();
    host::word_app.reset();
    ui::set_window_application(nullptr);
    core::interface_language = core::kInterfaceBasque;
  }

  void open(std::string_view text, std::int32_t language = 1069) {
    hostsim::DocumentOptions options;
    options.language = language;
    doc_ = host_.open_document(text, options);
  }

  // Puts the cursor at the start of the n-th occurrence of `needle` in the
  // document (counted from 0).
  void put_cursor_at(std::string_view needle, int occurrence = 0) {
    const std::string text = doc_->Content()->Text();
    std::size_t at = text.find(needle);
    for (int i = 0; i < occurrence && at != std::string::npos; ++i) at = text.find(needle, at + 1);
    ASSERT_NE(at, std::string::npos) << needle;
    const auto position = static_cast<std::int32_t>(platform::utf8_length(std::string_view(text).substr(0, at)));
    host_.select(position, position);
  }

  // Opens the window on the word at the cursor, as the menu entry does.
  void open_window() { host::consult_from_document(); }

  ui::frmInformazioGehiago& window() { return ui::consultation_window(); }
  const ui::ConsultationWindowState& state() { return window().state(); }

  // The marked characters of the context box.
  std::string marked() {
    const auto& box = state().rtxtHitzaEtaIngurunea;
    std::u32string text;
    for (platform::Utf8Reader reader(box.text); !reader.done();) text += reader.next();
    std::string out;
    for (const auto& span : box.marked) {
      if (!out.empty()) out += "|";
      for (char32_t c : text.substr(span.start, span.length)) platform::append_utf8(out, c);
    }
    return out;
  }
  std::string selection_text() { return host_.application()->Selection()->Text(); }

  hostsim::Host host_;
  std::shared_ptr<platform::host::Document> doc_;
  platform::ScopedMessageRecorder messages_;
};

// An add-in's folder with both help files and a stand-in help viewer that
// writes its arguments, one a line; its name holds a space.  The add-in
// reads its settings from it while the object lives.
class FakeHelpViewer {
 public:
  FakeHelpViewer() {
    folder_ = std::filesystem::temp_directory_path() / ("quorvane help " + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    record_ = folder_ / "argv.txt";
    const auto viewer = folder_ / "viewer.sh";
    std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record_.string()
                          << ".part'\nmv '" << record_.string() << ".part' '" << record_.string() << "'\n";
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    std::ofstream(folder_ / "Quorvane.ini") << "[Help]\nViewer=" << viewer.string() << "\n";
    std::ofstream(folder_ / "TolmedaEuFr_eu.hlp") << "<html></html>";
    std::ofstream(folder_ / "TolmedaEuFr_fr.hlp") << "<html></html>";
    previous_folder_ = core::addin_folder();
    core::set_addin_folder(folder_.string());
  }
  ~FakeHelpViewer() {
    core::set_addin_folder(previous_folder_);
    std::filesystem::remove_all(folder_);
  }

  const std::filesystem::path& folder() const { return folder_; }

  // The viewer's arguments, once it has written them (the add-in does not
  // wait for it).
  std::vector<std::string> arguments() {
    for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(record_);
    return lines;
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path record_;
  std::string previous_folder_;
};

}  // namespace quorvane::testing
