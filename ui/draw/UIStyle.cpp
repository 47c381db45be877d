#include "ui/draw/UIStyle.h"

#include <atomic>

namespace {
std::atomic<int32_t> g_uiStyle{3};
}

int32_t GetUIStyle() { return g_uiStyle.load(std::memory_order_relaxed); }
void SetUIStyle(int32_t style) { g_uiStyle.store(style, std::memory_order_relaxed); }
