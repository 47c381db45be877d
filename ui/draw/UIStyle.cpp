#include "ui/draw/UIStyle.h"

#include <atomic>

namespace {
// Bit 32 set: a configuration exists; bit 33: the right; low 32 bits the configured value.
constexpr uint64_t kHasConfig = uint64_t{1} << 32, kRight = uint64_t{1} << 33;
std::atomic<uint64_t> g_settings{0};
}  // namespace

namespace nbui::draw {

int32_t GetUIStyle() {
  const uint64_t s = g_settings.load(std::memory_order_relaxed);
  if (!(s & kHasConfig)) return 1;
  return EffectiveUIStyle(static_cast<int32_t>(static_cast<uint32_t>(s)), (s & kRight) != 0);
}

int32_t EffectiveUIStyle(int32_t configuredStyle, bool newUICapable) {
  return newUICapable || configuredStyle < 2 ? configuredStyle : 1;
}

void SetUIStyleSettings(int32_t configuredStyle, bool newUICapable) {
  g_settings.store(kHasConfig | (newUICapable ? kRight : 0) | static_cast<uint32_t>(configuredStyle),
                   std::memory_order_relaxed);
}

void ClearUIStyleSettings() { g_settings.store(0, std::memory_order_relaxed); }

std::string UIStyleName(int32_t style) {
  switch (style) {
    case 0: return "8.0";
    case 1: return "8.1";
    case 3: return "Nimbrel Pro";
    default: return "Unrecognized_" + std::to_string(style);
  }
}

}  // namespace nbui::draw
