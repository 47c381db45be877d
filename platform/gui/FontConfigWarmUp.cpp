#include "platform/gui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace plat {

namespace {
std::mutex g_mutex;
std::thread g_reader;
}  // namespace

void WarmFontConfigInBackground() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_reader.joinable()) return;
  try {
    g_reader = std::thread([] { FcInit(); });
  } catch (...) {
    // No thread: the window layer reads the configuration when it first needs it.
  }
}

void AwaitFontConfigWarmUp() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_reader.joinable()) g_reader.join();
}

}  // namespace plat
