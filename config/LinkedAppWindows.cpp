#include "config/LinkedAppWindows.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

#include "runtime/DpiPoints.h"
#include "runtime/TextHelpers.h"

namespace nbconfig {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::ToUpperUtf8;

namespace {

std::mutex g_linkedMutex;
LinkedAppWindowHooks g_linkedHooks;
std::map<int64_t, std::string> g_processNames;
std::shared_future<void> g_processNamesBuilt;  // valid while a background build was started

void WaitForProcessNames() {
  std::shared_future<void> built;
  {
    std::lock_guard<std::mutex> lock(g_linkedMutex);
    built = g_processNamesBuilt;
  }
  if (built.valid()) built.wait();
}

void ScanProcessNames(const std::string& procRoot) {
  std::map<int64_t, std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(procRoot, ec)) {
    const std::string dir = entry.path().filename().string();
    if (dir.empty() || dir.find_first_not_of("0123456789") != std::string::npos || dir.size() > 18) continue;
    std::ifstream in(entry.path() / "comm");
    std::string name;
    if (!in || !std::getline(in, name)) continue;  // gone meanwhile, or not readable
    names[std::stoll(dir)] = ToUpperUtf8(name);
  }
  std::lock_guard<std::mutex> lock(g_linkedMutex);
  g_processNames = std::move(names);
}

}  // namespace

void InstallLinkedAppWindowHooks(LinkedAppWindowHooks hooks) {
  std::lock_guard<std::mutex> lock(g_linkedMutex);
  g_linkedHooks = std::move(hooks);
}

LinkedAppWindowHooks InstalledLinkedAppWindowHooks() {
  std::lock_guard<std::mutex> lock(g_linkedMutex);
  return g_linkedHooks;
}

void BuildProcessNameMap(const std::string& procRoot) {
  WaitForProcessNames();
  ScanProcessNames(procRoot);
}

void BuildProcessNameMapInBackground(const std::string& procRoot) {
  WaitForProcessNames();  // one build at a time
  auto built = std::async(std::launch::async, [procRoot] { ScanProcessNames(procRoot); }).share();
  std::lock_guard<std::mutex> lock(g_linkedMutex);
  g_processNamesBuilt = std::move(built);
}

const std::map<int64_t, std::string>& ProcessNameMap() {
  WaitForProcessNames();
  return g_processNames;
}

std::optional<uint64_t> FindLinkedAppWindow(const std::string& processName, const std::string& windowClass,
                                            const int32_t rectangle[4]) {
  WaitForProcessNames();
  LinkedAppWindowHooks hooks;
  std::map<int64_t, std::string> names;
  {
    std::lock_guard<std::mutex> lock(g_linkedMutex);
    hooks = g_linkedHooks;
    names = g_processNames;
  }
  if (!hooks.listWindows) return std::nullopt;
  const int64_t storedWidth = int64_t{rectangle[2]} - rectangle[0];
  const int64_t storedHeight = int64_t{rectangle[3]} - rectangle[1];
  const int64_t slack = DpiPoints::ToPixelsCached(96), span = DpiPoints::ToPixelsCached(192);
  for (const LinkedWindowCandidate& w : hooks.listWindows()) {
    const auto name = names.find(w.pid);
    if (name == names.end() || name->second != processName) continue;
    if (w.windowClass != windowClass || w.clientHeight != storedHeight) continue;
    const int64_t low = int64_t{w.clientWidth} - slack;
    if (storedWidth < low || storedWidth > low + span) continue;
    if (hooks.registerWindow) hooks.registerWindow(w, processName);
    return w.id;
  }
  return std::nullopt;
}

}  // namespace nbconfig
