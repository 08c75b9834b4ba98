// The host's COM add-ins dialog: the add-ins of the registry, each with a
// box that is checked while it is connected.  Accepting it says which should
// be connected; the window then connects and disconnects them.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "hostsim/host.h"

class QLabel;
class QListWidget;

namespace tolmeda::desktop {

class AddInsDialog : public QDialog {
  Q_OBJECT

 public:
  AddInsDialog(std::vector<hostsim::RegisteredAddIn> addins, QWidget* parent = nullptr);

  // The ProgIDs whose boxes are checked.
  std::vector<std::string> checked() const;
  QListWidget* list() const { return list_; }

 private:
  void show_details();

  std::vector<hostsim::RegisteredAddIn> addins_;
  QListWidget* list_;
  QLabel* details_;
};

}  // namespace tolmeda::desktop
