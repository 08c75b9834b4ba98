/*
 * Saves PNG pictures of the add-in's windows, driving them through the host callbacks in
 * WindowPictureSteps. For each word language it opens the consultation window twice, first with
 * the Basque interface and then the French one, switching by clicking the language button, and
 * grabs the window each time. It then restores the interface found at the first opening and grabs
 * the about window.
 */
#include "addin/ui/qt/window_pictures.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <optional>
#include <stdexcept>
#include <utility>

namespace quorvane::ui::qt {
namespace {

// The language button's caption in the Basque interface.
const QString kBasqueLanguageButton = QStringLiteral("Hizkuntza al&datu");

bool french_interface(ConsultationWidget& window) {
  // The interface is judged French whenever the language button's caption differs from its Basque
  // caption.
  return window.findChild<QPushButton*>("cmdHizkuntzaAldatu")->text() != kBasqueLanguageButton;
}

void set_interface(ConsultationWidget& window, bool french) {
  // The button toggles the interface, so it is clicked only when the current interface differs
  // from the one asked for.
  if (french_interface(window) != french) window.findChild<QPushButton*>("cmdHizkuntzaAldatu")->click();
}

std::string save(QWidget& window, const std::string& folder, const std::string& name) {
  // Pending events are processed first, so that layout and painting after the last change are done
  // before the grab.
  QApplication::processEvents();
  const std::string path = folder + "/" + name;
  if (!window.grab().save(QString::fromStdString(path), "PNG")) {
    throw std::runtime_error("cannot write " + path);
  }
  return path;
}

}  // namespace

std::vector<std::string> save_window_pictures(QtWindowToolkit& toolkit, const std::string& folder,
                                              const WindowPictureSteps& steps) {
  std::vector<std::string> written;
  std::optional<bool> started_french;
  for (const auto& [language, word_tag] : {std::pair{1069, "eu"}, std::pair{1036, "fr"}}) {
    for (const bool french : {false, true}) {
      steps.open_consultation(language);
      ConsultationWidget* window = toolkit.consultation_widget();
      if (window == nullptr || !window->isVisible()) throw std::runtime_error("the consultation window did not open");
      // Only the interface seen at the first opening is kept, to be restored at the end.
      if (!started_french) started_french = french_interface(*window);
      set_interface(*window, french);
      written.push_back(save(*window, folder,
                             std::string("consultation-") + word_tag + "-" + (french ? "fr" : "eu") + ".png"));
    }
  }
  // Restoring needs a window that still exists and a recorded start, and is skipped otherwise.
  if (ConsultationWidget* window = toolkit.consultation_widget(); window != nullptr && started_french) {
    set_interface(*window, *started_french);
  }
  steps.open_about();
  AboutWidget* about = toolkit.about_widget();
  if (about == nullptr || !about->isVisible()) throw std::runtime_error("the about window did not open");
  written.push_back(save(*about, folder, "about.png"));
  return written;
}

}  // namespace quorvane::ui::qt
