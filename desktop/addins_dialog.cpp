/*
 * Lists the registered add-ins, each with a box checked while it is connected. Selecting a row
 * shows that add-in's ProgID and load behaviour below the list, and checked() reads the boxes back
 * as ProgIDs. List rows are made in the order of addins_, and show_details and checked() both rely
 * on row i being addins_[i].
 */
#include "desktop/addins_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tolmeda::desktop {

// The list and the details label take the dialog as parent, which owns and deletes them.
AddInsDialog::AddInsDialog(std::vector<hostsim::RegisteredAddIn> addins, QWidget* parent)
    : QDialog(parent), addins_(std::move(addins)), list_(new QListWidget(this)), details_(new QLabel(this)) {
  setWindowTitle(tr("COM Add-Ins"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(tr("Add-&Ins available:"), this);
  heading->setBuddy(list_);
  layout->addWidget(heading);
  for (const hostsim::RegisteredAddIn& a : addins_) {
    // An add-in with no description is listed by its ProgID.
    auto* item = new QListWidgetItem(QString::fromStdString(a.description.empty() ? a.prog_id : a.description), list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(a.connected ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list_);
  details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(details_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Connected before row 0 is made current, so the first add-in's details show when the dialog
  // opens; with no add-ins the details stay blank.
  connect(list_, &QListWidget::currentRowChanged, this, &AddInsDialog::show_details);
  if (!addins_.empty()) list_->setCurrentRow(0);
  resize(420, 260);
}

void AddInsDialog::show_details() {
  const int row = list_->currentRow();
  // currentRow() is -1 when no row is current; that case and any row past addins_ clear the
  // details.
  if (row < 0 || row >= static_cast<int>(addins_.size())) {
    details_->clear();
    return;
  }
  const hostsim::RegisteredAddIn& a = addins_[static_cast<std::size_t>(row)];
  details_->setText(tr("ProgID: %1\nLoad behaviour: %2")
                        .arg(QString::fromStdString(a.prog_id), QString::fromStdString(a.load_behaviour)));
}

std::vector<std::string> AddInsDialog::checked() const {
  std::vector<std::string> out;
  // Row i is read as addins_[i], so the list must keep the rows in the order the constructor made
  // them.
  for (int row = 0; row < list_->count(); ++row) {
    if (list_->item(row)->checkState() == Qt::Checked) out.push_back(addins_[static_cast<std::size_t>(row)].prog_id);
  }
  return out;
}

}  // namespace tolmeda::desktop
