// Pictures of the desktop host for the documentation, as PNG files: the
// window with the add-in's toolbar pop-up open on a word, and the add-in's
// windows opened from its toolbar.
#pragma once

#include <QString>

namespace tolmeda::desktop {

class MainWindow;

// A short Basque text with a French sentence, for pictures taken without a
// document of the user's.
extern const char kPictureDocument[];

// Writes DIR/desktop-popup.png: the window with the word at `offset`
// selected and the toolbar's consultation pop-up open with its first
// sub-menu; then the consultation window on the first Basque and the first
// French word of four letters or more, in both interface languages, and the
// about window (quorvane::ui::qt::save_window_pictures).  Answers the names
// of the files written; an empty list with `error` set when a picture could
// not be made.
QStringList take_screenshots(MainWindow& window, const QString& dir, int offset, QString& error);

}  // namespace tolmeda::desktop
