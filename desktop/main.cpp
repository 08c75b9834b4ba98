// tolmeda-desktop [--addin-dir DIR] [--registry FILE] [--language ID|TAG]
//                 [--version V] [--screenshots DIR] [FILE]
//
// A window that stands in for the word processor: it shows FILE (UTF-8
// text; see hostsim/document.h for the language markup), loads the add-ins
// of the registry (unless --registry names one, a registry of its own that
// registers the add-in library of the add-in's folder) and shows their
// toolbars and menus.  The add-in's folder is DIR, else $TOLMEDA_ADDIN_DIR,
// else "addin" beside the program's folder (build/bin -> build/addin).
//
// With --screenshots the window is drawn off the screen into PNG files in
// DIR, and the program ends.  Exit status: 0 done, 2 bad usage or input,
// 3 the host or the add-in could not do it.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <iostream>

#include "desktop/main_window.h"
#include "addin/ui/qt/message_boxes.h"
#include "desktop/screenshots.h"
#include "hostsim/languages.h"
#include "platform/runtime_error.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 3;

QString default_addin_folder() {
  const QByteArray from_environment = qgetenv("TOLMEDA_ADDIN_DIR");
  if (!from_environment.isEmpty()) return QString::fromLocal8Bit(from_environment);
  return QDir(QCoreApplication::applicationDirPath() + "/../addin").absolutePath();
}

// Puts the message-box service back when the program ends.
class MessageService {
 public:
  explicit MessageService(platform::MessageBoxService* service) : previous_(platform::set_message_box_service(service)) {}
  ~MessageService() { platform::set_message_box_service(previous_); }
  MessageService(const MessageService&) = delete;
  MessageService& operator=(const MessageService&) = delete;

 private:
  platform::MessageBoxService* previous_;
};

// Without an application yet, Qt names no program in its help.
std::string help_of(const QCommandLineParser& parser) {
  return parser.helpText().replace("<executable_name>", "tolmeda-desktop").toStdString();
}

int usage(const QCommandLineParser& parser, const QString& why) {
  std::cerr << "tolmeda-desktop: " << why.toStdString() << '\n' << help_of(parser);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName("tolmeda-desktop");
  QCommandLineParser parser;
  parser.setApplicationDescription("A stand-in for the word processor that loads the Tolmeda add-in.");
  parser.addHelpOption();
  const QCommandLineOption addin_dir("addin-dir", "The add-in's folder.", "DIR");
  const QCommandLineOption registry("registry", "The host's registry file (default: one of its own).", "FILE");
  const QCommandLineOption language("language", "The language of the text where the file names none.", "ID|TAG",
                                    "eu");
  const QCommandLineOption version("version", "The host's version string.", "V", "9.0");
  const QCommandLineOption pictures("screenshots", "Draw the window into PNG files in DIR and end.", "DIR");
  parser.addOptions({addin_dir, registry, language, version, pictures});
  parser.addPositionalArgument("FILE", "A UTF-8 text file to open.", "[FILE]");
  // The arguments are read before the display is opened, so that usage
  // errors and --help need none.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(QString::fromLocal8Bit(argv[i]));
  if (!parser.parse(arguments)) return usage(parser, parser.errorText());
  if (parser.isSet("help")) {
    std::cout << help_of(parser);
    return kExitDone;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) return usage(parser, "one file at most");
  const hostsim::LanguageInfo* text_language = hostsim::find_language(parser.value(language).toStdString());
  if (text_language == nullptr) return usage(parser, "unknown language " + parser.value(language));

  const bool screenshots = parser.isSet(pictures);
  // Pictures are drawn off the screen, with no display needed.
  if (screenshots) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  tolmeda::desktop::DesktopOptions options;
  options.registry_path = parser.value(registry).toStdString();
  const QString folder = parser.isSet(addin_dir) ? parser.value(addin_dir) : default_addin_folder();
  options.library = QDir(folder).absoluteFilePath("libquorvane.so").toStdString();
  options.version = parser.value(version).toStdString();
  options.language = text_language->id;

  // Message boxes would wait for a click that never comes off the screen.
  quorvane::ui::qt::QtMessageBoxes boxes;
  MessageService service(screenshots ? nullptr : &boxes);
  std::unique_ptr<tolmeda::desktop::MainWindow> window;
  try {
    window = std::make_unique<tolmeda::desktop::MainWindow>(options);
  } catch (const platform::RuntimeError& e) {
    std::cerr << "tolmeda-desktop: " << e.description() << '\n';
    return kExitFailure;
  }
  if (!screenshots) window->show();
  window->start();
  bool opened = false;
  if (!files.isEmpty()) {
    opened = window->open_file(files.front());
    if (!opened && screenshots) return kExitUsage;
  } else if (screenshots) {
    opened = window->open_text(tolmeda::desktop::kPictureDocument, "Etxea.txt");
  }
  if (!opened) window->new_document();

  if (screenshots) {
    QString error;
    const QStringList written =
        tolmeda::desktop::take_screenshots(*window, parser.value(pictures), files.isEmpty() ? 1 : 0, error);
    if (written.isEmpty()) {
      std::cerr << "tolmeda-desktop: " << error.toStdString() << '\n';
      return kExitFailure;
    }
    for (const QString& file : written) std::cout << file.toStdString() << '\n';
    return kExitDone;
  }
  return QApplication::exec();
}
