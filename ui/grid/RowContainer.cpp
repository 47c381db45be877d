#include "ui/grid/RowContainer.h"

namespace nbui::grid {

RowContainer::RowContainer() : registration_(std::make_unique<Registration>()) { registration_->container = this; }

RowContainer::~RowContainer() {
  registration_->container = nullptr;
  registration_.reset();
}

}  // namespace nbui::grid
