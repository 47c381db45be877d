#pragma once
// Finding the windows of other programs that the stored links name, at start-up. The
// configuration cannot see the window layer: the program installs the hooks that list the
// desktop's client windows and register a found one with the application.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nbconfig {

// A client window of another program as the window layer lists it.
struct LinkedWindowCandidate {
  uint64_t id = 0;
  int64_t pid = 0;
  std::string windowClass;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
};

struct LinkedAppWindowHooks {
  // The desktop's client windows in the order found; unset lists none.
  std::function<std::vector<LinkedWindowCandidate>()> listWindows;
  // Registers a found window under the program name; false when the table refused it.
  std::function<bool(const LinkedWindowCandidate& window, const std::string& processName)> registerWindow;
};

void InstallLinkedAppWindowHooks(LinkedAppWindowHooks hooks);
// The hooks installed last (the start-up check reads them).
LinkedAppWindowHooks InstalledLinkedAppWindowHooks();

// Fills the process-wide map from process id to upper-case program name from procRoot
// (/proc): each process's "comm", the executable's file name as the capture dialog reads
// it. Names are kept whole (no file extension to drop here). Processes started later are
// not in it.
void BuildProcessNameMap(const std::string& procRoot = "/proc");
// The same on a thread of its own, off the start's path; the readers below wait for it.
void BuildProcessNameMapInBackground(const std::string& procRoot = "/proc");
const std::map<int64_t, std::string>& ProcessNameMap();

// The first listed window of a process named processName whose class is windowClass, whose
// client height equals the stored one and whose client width lies within the tolerance of
// the stored rectangle (left, top, right, bottom); it is registered with the application.
// None when no window matches.
std::optional<uint64_t> FindLinkedAppWindow(const std::string& processName, const std::string& windowClass,
                                            const int32_t rectangle[4]);

}  // namespace nbconfig
