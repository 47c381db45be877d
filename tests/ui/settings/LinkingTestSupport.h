#pragma once
// Outside windows for the linking tests: the windows it was told are alive answer Refresh,
// ListWindows finds the listed ones, nothing is under the pointer and no text is typed.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/InterProcessWindows.h"

namespace linktest {

class AliveWindows : public plat::InterProcessWindows {
 public:
  bool Available(std::string*) override { return available; }
  std::optional<plat::OutsideWindow> WindowUnderPointer() override { return std::nullopt; }
  std::optional<plat::OutsideWindow> Refresh(const plat::OutsideWindow& w) override {
    if (!alive.count(w.id)) return std::nullopt;
    return w;
  }
  void ShowOutline(const std::optional<plat::OutsideWindow>&) override {}
  bool TypeText(const plat::OutsideWindow&, const std::string&) override { return false; }
  std::vector<plat::OutsideWindow> ListWindows() override { return listed; }

  std::set<uint64_t> alive;
  std::vector<plat::OutsideWindow> listed;
  bool available = true;
};

// A terminal window of the named program, its process id taken from its id.
inline plat::OutsideWindow TerminalWindow(uint64_t id, const std::string& name) {
  plat::OutsideWindow w;
  w.id = id;
  w.windowClass = "XTerm";
  w.pid = static_cast<int64_t>(100 + id);
  w.programName = name;
  w.client = plat::RECT{1, 2, 301, 202};
  return w;
}

}  // namespace linktest
