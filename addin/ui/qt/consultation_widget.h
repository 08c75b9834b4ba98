// The consultation window's widgets: every control by its name, in its place,
// showing the state the window's logic hands it and forwarding the controls'
// events to that logic.
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QTextEdit>

#include "addin/ui/window_views.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace quorvane::ui::qt {

// The context box: reports a double-click with the span it selected.
class ContextBox : public QTextEdit {
  Q_OBJECT
 public:
  using QTextEdit::QTextEdit;

 signals:
  // Offsets in characters (code points) of the text.
  void word_double_clicked(int start, int length);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class ConsultationWidget : public QDialog, public ConsultationWindowView {
  Q_OBJECT
 public:
  explicit ConsultationWidget(ConsultationWindowEvents& events);

  void render(const ConsultationWindowState& state) override;
  void show_window() override;
  bool is_minimized() const override;
  int text_width(std::string_view text) const override;
  void unload() override;

  const ConsultationWindowState& shown_state() const { return state_; }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void connect_events();
  void place(QWidget* widget, std::string_view name);
  void render_context_box(const ContextBoxState& box);
  void render_list(QComboBox* box, const ListState& list);
  void render_equivalents(const ListState& list, int extent);
  // Forwards an event unless the state is being shown.
  template <typename Forward>
  void forward(Forward&& f);

  ConsultationWindowEvents& events_;
  ConsultationWindowState state_;
  bool rendering_ = false;
  bool unloading_ = false;
  bool centred_ = false;
  bool deactivated_ = false;
  bool was_minimized_ = false;
  int focus_request_ = 0;

  QWidget* context_page_ = nullptr;
  QWidget* consult_page_ = nullptr;
  QTabBar* karpetak_ = nullptr;
  ContextBox* context_box_ = nullptr;
  QComboBox* cmbLema_ = nullptr;
  QComboBox* cmbKategoria_ = nullptr;
  QListWidget* lsbOrdainak_ = nullptr;
  QLineEdit* txtHitza_ = nullptr;
  QRadioButton* optEusGaz_ = nullptr;
  QRadioButton* optGazEus_ = nullptr;
  QHash<QString, QWidget*> controls_;
};

}  // namespace quorvane::ui::qt
