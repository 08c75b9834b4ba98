// Draws the add-in's windows into PNG files, offscreen, over the in-memory
// host and an add-in's folder (the build's by default):
//   window_pictures OUTPUT_FOLDER [ADDIN_FOLDER]
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "addin/core/addin_folder.h"
#include "addin/host/AddIn.h"
#include "addin/host/globals.h"
#include "addin/ui/qt/window_pictures.h"
#include "addin/ui/window_toolkit.h"
#include "hostsim/host.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: window_pictures OUTPUT_FOLDER [ADDIN_FOLDER]\n";
    return 2;
  }
  // The second argument wins over TOLMEDA_ADDIN_DIR; with neither, the tool stops with status 2,
  // the same as for a wrong argument count.
  const char* addin = argc == 3 ? argv[2] : std::getenv("TOLMEDA_ADDIN_DIR");
  if (addin == nullptr) {
    std::cerr << "window_pictures: no add-in folder (give one or set TOLMEDA_ADDIN_DIR)\n";
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  namespace qt = quorvane::ui::qt;
  quorvane::core::set_addin_folder(addin);
  std::filesystem::create_directories(argv[1]);

  // The toolkit is registered before the add-in object exists and unregistered before main
  // returns, while the toolkit is still alive.
  qt::QtWindowToolkit toolkit;
  quorvane::ui::set_window_toolkit(&toolkit);
  hostsim::Host host;
  quorvane::host::word_app = host.application();
  auto doc = host.open_document("Etxe zuria ikusi dugu. {{fr:La maison blanche est belle.}}");
  quorvane::host::AddIn addin_object;

  qt::WindowPictureSteps steps;
  steps.open_consultation = [&](std::int32_t language) {
    // Language 1069 puts an empty selection at character 5, any other language at character 28.
    host.select(language == 1069 ? 5 : 28, language == 1069 ? 5 : 28);  // "zuria", "maison"
    addin_object.Informazio_Gehiago_Erakutsi_EUFR();
  };
  steps.open_about = [&] { addin_object.About_Leihoa_Erakutsi_EUFR(); };
  int status = 0;
  // A failure while drawing is reported and turned into status 1, and the cleanup below still
  // runs.
  try {
    for (const auto& file : qt::save_window_pictures(toolkit, argv[1], steps)) std::cout << file << '\n';
  } catch (const std::exception& e) {
    std::cerr << "window_pictures: " << e.what() << '\n';
    status = 1;
  }
  quorvane::ui::set_window_toolkit(nullptr);
  quorvane::host::word_app.reset();
  return status;
}
