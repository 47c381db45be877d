#pragma once
// The outside windows linked to the application: at most 16, each with its identity (window,
// class, process and its start time, program name, client rectangle). The main frame types
// the linked group's symbol into them.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/InterProcessWindows.h"

namespace nbui::frame {

class ExternalWindowTable {
 public:
  static constexpr int kSlots = 16;
  static ExternalWindowTable& Instance();

  // Its slot; -1 (with a beep) when the table is full.
  int RegisterExternalWindow(const plat::OutsideWindow& window);
  // Drops the window of a slot (later slots move down).
  void Remove(int slot);
  int Count() const { return static_cast<int>(windows_.size()); }
  const plat::OutsideWindow& At(int slot) const { return windows_[static_cast<size_t>(slot)]; }
  // Whether the slot's window still exists with the same identity.
  bool IsAlive(int slot) const;
  void Clear() { windows_.clear(); }

  // The refusal's sound (MessageBeep unless a test sets its own).
  std::function<void()> beep;

 private:
  ExternalWindowTable();
  std::vector<plat::OutsideWindow> windows_;
};

}  // namespace nbui::frame
