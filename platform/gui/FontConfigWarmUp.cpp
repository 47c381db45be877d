#include "platform/gui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace plat {

void WarmFontConfigInBackground() {
  try {
    std::thread([] { FcInit(); }).detach();
  } catch (...) {
    // No thread: the window layer reads the configuration when it first needs it.
  }
}

}  // namespace plat
