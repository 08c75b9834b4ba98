// The consultation window over the in-memory host: opening it on a word, and
// one step of the walk (next word: select it, lemmatize it, look its lemmas
// up, refill the lists), headless and with the Qt widgets offscreen.
//
// Run from an optimised build on the full data:
//   TOLMEDA_BENCH_ADDIN=/path/to/build/addin build-dev/bench/windows_bench
// Without TOLMEDA_BENCH_ADDIN the build's own add-in folder (samples) is used.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "addin/core/Kategoriak.h"
#include "addin/core/TolmedaKatBatKlasea.h"
#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "addin/core/lemmatizer_binding.h"
#include "addin/host/globals.h"
#include "addin/host/lifecycle.h"
#include "addin/ui/window_toolkit.h"
#include "addin/ui/windows.h"
#include "hostsim/host.h"
#include "platform/message_box.h"

#ifdef TOLMEDA_BENCH_QT
#include <QApplication>

#include "addin/ui/qt/qt_toolkit.h"
#endif

namespace {

// Ordinary Basque prose: inflected nouns, verbs, punctuation, paragraphs.
constexpr char kParagraph[] =
    "Gizon zaharrak etxe zuria ikusi zuen mendiaren magalean. Emakumeak ogia egin du gaur goizean, eta "
    "haurrak kalean jolasten ari dira. Herriko plazan, udaletxearen ondoan, azoka handia egiten da "
    "astero; nekazariek barazkiak, gazta eta sagardoa saltzen dituzte.\n";

// Loads the add-in once and opens a host document for both benchmarks. The order matters: the
// add-in folder is set before anything is loaded, and the message box service is installed before
// the loads so that their messages are recorded rather than shown. word_app is set last, once the
// host has an application with the document open, so that consult_from_document finds it.
struct Fixture {
  Fixture() {
    const char* folder = std::getenv("TOLMEDA_BENCH_ADDIN");
    // The environment variable wins over the build's own folder.
    quorvane::core::set_addin_folder(folder != nullptr ? folder : TOLMEDA_ADDIN_FOLDER);
    platform::set_message_box_service(&messages);
    quorvane::core::load_lemmatizers();
    quorvane::core::indizeak_instance().Kargatu();
    quorvane::core::katbat_instance().Kargatu();
    quorvane::core::kategoriak_instance().Kargatu();
    std::string text;
    // 40 copies of the paragraph give next_word a long walk before it comes within 200 characters
    // of the end and starts over.
    for (int i = 0; i < 40; ++i) text += kParagraph;
    doc = host.open_document(text);
    quorvane::host::word_app = host.application();
    // Only the first recorded message is printed, as a hint that the data did not load; the
    // benchmarks still run.
    if (!messages.shown.empty()) std::fprintf(stderr, "windows_bench: %s\n", messages.shown.front().text.c_str());
  }

  // Puts an empty selection at the very start and opens the window there; next_word calls it to
  // start and to restart its walk.
  void open_at_start() {
    host.select(0, 0);
    quorvane::host::consult_from_document();
  }

  platform::MessageRecorder messages;
  hostsim::Host host;
  std::shared_ptr<platform::host::Document> doc;
};

// A function-local static, so the loading happens on the first benchmark's first call, before its
// timed loop, and every benchmark, the Qt ones included, shares the same document and data.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void open_window(benchmark::State& state) {
  Fixture& f = fixture();
  f.host.select(6, 6);  // "zaharrak"
  for (auto _ : state) {
    // Each iteration unloads the window first, so every opening starts with the window closed.
    quorvane::ui::consultation_window().Unload();
    quorvane::host::consult_from_document();
    benchmark::DoNotOptimize(quorvane::ui::consultation_window().state().cmbLema.items.size());
  }
}

// Each iteration clicks the next-word button once, and `words` counts those clicks.
void next_word(benchmark::State& state) {
  Fixture& f = fixture();
  auto& window = quorvane::ui::consultation_window();
  f.open_at_start();
  // When the selection passes this point, the walk restarts at the start with the timer paused, so
  // the restart is not timed.
  const std::int32_t near_end = f.doc->Content()->End() - 200;
  std::int64_t words = 0;
  for (auto _ : state) {
    window.Click("cmdHurrengoHitzera");
    ++words;
    if (f.host.application()->Selection()->Start() > near_end) {
      state.PauseTiming();
      f.open_at_start();
      state.ResumeTiming();
    }
  }
  // The size of lsbOrdainak after the last step only, not an average over the steps.
  state.counters["lines"] = static_cast<double>(window.state().lsbOrdainak.items.size());
  state.SetItemsProcessed(words);
}

void BM_OpenWindow(benchmark::State& state) { open_window(state); }
void BM_NextWord(benchmark::State& state) { next_word(state); }
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextWord)->Unit(benchmark::kMillisecond);

#ifdef TOLMEDA_BENCH_QT
// The same with the Qt widgets showing every step.
template <void (*Run)(benchmark::State&)>
void with_widgets(benchmark::State& state) {
  // argc and argv are static because QApplication keeps references to them. The application is
  // made once per process, on the first Qt benchmark, and never deleted.
  static int argc = 1;
  static char name[] = "windows_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  // The Qt toolkit is installed only for this run and removed afterwards, so a headless benchmark
  // that follows uses no widgets.
  quorvane::ui::qt::QtWindowToolkit toolkit;
  quorvane::ui::set_window_toolkit(&toolkit);
  Run(state);
  quorvane::ui::set_window_toolkit(nullptr);
  // Deletes the widgets queued with deleteLater before the next benchmark starts.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
void BM_OpenWindowQt(benchmark::State& state) { with_widgets<open_window>(state); }
void BM_NextWordQt(benchmark::State& state) { with_widgets<next_word>(state); }
BENCHMARK(BM_OpenWindowQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextWordQt)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
