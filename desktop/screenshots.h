// Pictures of the desktop host for the documentation: the window with the
// add-in's toolbar pop-up open on a word, as PNG files.
#pragma once

#include <QString>

namespace tolmeda::desktop {

class MainWindow;

// A short Basque text with a French sentence, for pictures taken without a
// document of the user's.
extern const char kPictureDocument[];

// Writes DIR/desktop-popup.png: the window with the cursor at `offset` and
// the toolbar's consultation pop-up open with its first sub-menu.  Answers
// the names of the files written; an empty list with `error` set when a
// picture could not be made.
QStringList take_screenshots(MainWindow& window, const QString& dir, int offset, QString& error);

}  // namespace tolmeda::desktop
