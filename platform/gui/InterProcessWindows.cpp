/*
 * Holds the process-wide implementation pointer without owning it; while it is null, callers share
 * one do-nothing object.
 */
#include "platform/gui/InterProcessWindows.h"

namespace plat {

namespace {
InterProcessWindows* g_impl = nullptr;
}  // namespace

InterProcessWindows& InterProcessWindows::Current() {
  static NullInterProcessWindows none;
  return g_impl ? *g_impl : none;
}

void InterProcessWindows::Install(InterProcessWindows* impl) { g_impl = impl; }

}  // namespace plat
