// The add-in's two windows inside Writer: office dialogs built in code from
// the window layout, one per view the add-in asks for.  They show the state
// the add-in's widget-free windows hand them and forward the controls' events
// back, as the Qt widgets do on the desktop.
//
// Dialogs are modeless and are made without a parent window; the office still
// disposes a dialog's window with the document that was active when it was
// made, so a view whose dialog went that way makes a new one the next time
// the add-in shows it.  A view that the add-in lets go is hidden at once and
// its dialog disposed at the next safe point (a new view, or close_all()),
// never inside one of its own controls' events.
#pragma once

#include <com/sun/star/awt/XControl.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <string>
#include <vector>

#include "addin/ui/window_views.h"

namespace office {

class DialogToolkit : public quorvane::ui::WindowToolkit {
 public:
  // `images` is the folder of the pictures the windows show (<key>.png).
  DialogToolkit(::com::sun::star::uno::Reference<::com::sun::star::uno::XComponentContext> context,
                std::string images);
  ~DialogToolkit() override;
  DialogToolkit(const DialogToolkit&) = delete;
  DialogToolkit& operator=(const DialogToolkit&) = delete;

  quorvane::ui::ConsultationWindowView* create_consultation_view(quorvane::ui::ConsultationWindowEvents& events) override;
  quorvane::ui::AboutWindowView* create_about_view(const quorvane::ui::AboutWindowContent& content,
                                                   quorvane::ui::AboutWindowEvents& events) override;

  // The dialog of each window while the add-in holds its view, else null.
  ::com::sun::star::uno::Reference<::com::sun::star::awt::XControl> consultation_dialog() const;
  ::com::sun::star::uno::Reference<::com::sun::star::awt::XControl> about_dialog() const;

  // How long the last control event took to handle, the add-in's work
  // included.
  double event_milliseconds() const { return event_milliseconds_; }

  const std::string& images() const { return images_; }

  // Disposes the dialogs that were let go.  Call only outside the dialogs'
  // own events; the office calls it before it closes.
  void close_all();

  class View;

 private:
  friend class View;
  void release(View* view, ::com::sun::star::uno::Reference<::com::sun::star::awt::XControl> dialog);

  ::com::sun::star::uno::Reference<::com::sun::star::uno::XComponentContext> context_;
  std::string images_;
  double event_milliseconds_ = 0;
  View* consultation_ = nullptr;
  View* about_ = nullptr;
  // Dialogs hidden and waiting to be disposed.
  std::vector<::com::sun::star::uno::Reference<::com::sun::star::awt::XControl>> released_;
};

}  // namespace office
