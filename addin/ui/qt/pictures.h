// The windows' pictures, drawn here: navigation arrows, direction arrows,
// the logos and the window icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <string_view>

namespace quorvane::ui::qt {

// The picture of a key of window_views.h at a size; a key not known gives a
// transparent picture.
QPixmap picture(std::string_view key, QSize size);
QIcon window_icon();

}  // namespace quorvane::ui::qt
