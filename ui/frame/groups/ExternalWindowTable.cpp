#include "ui/frame/groups/ExternalWindowTable.h"

#include "platform/gui/Shell.h"

namespace nbui::frame {

using plat::MessageBeep;
ExternalWindowTable::ExternalWindowTable() {
  beep = [] { MessageBeep(0); };
}

ExternalWindowTable& ExternalWindowTable::Instance() {
  static ExternalWindowTable table;
  return table;
}

int ExternalWindowTable::RegisterExternalWindow(const plat::OutsideWindow& window) {
  if (Count() >= kSlots) {
    if (beep) beep();
    return -1;
  }
  windows_.push_back(window);
  return Count() - 1;
}

void ExternalWindowTable::Remove(int slot) {
  if (slot < 0 || slot >= Count()) return;
  windows_.erase(windows_.begin() + slot);
}

bool ExternalWindowTable::IsAlive(int slot) const {
  if (slot < 0 || slot >= Count()) return false;
  return plat::InterProcessWindows::Current().Refresh(At(slot)).has_value();
}

}  // namespace nbui::frame
