#pragma once
// Window state records of tool windows and detached frames (kept by the layout section),
// and the restore-side wrap of coordinates written by older builds.
#include <cstdint>
#include <set>
#include <vector>

#include "config/WindowState.h"
#include "platform/core/WinTypes.h"

namespace nbui::frame {

// Older builds stored coordinates beyond ±8000 points wrapped by 16000. Mend: the frame
// restore unwraps the rectangle only when it meets no monitor as stored (below -8000 adds
// 16000, 8000 and above subtracts 16000); unwrapping every text read sent a frame saved at
// 9000 points on a wide desktop 16000 points left, off every monitor.
double UnwrapLegacyCoordinate(double points);
// The state with its four coordinates unwrapped (minimised position untouched).
nbconfig::DetachedWindowState UnwrapLegacyRect(const nbconfig::DetachedWindowState& state);
// What the frame restore uses: the state as stored when its rectangle (points, converted
// to pixels) meets one of the monitors (pixels), else with the rectangle unwrapped.
nbconfig::DetachedWindowState UnwrapIfOffScreen(const nbconfig::DetachedWindowState& state, const std::vector<plat::RECT>& monitors);

}  // namespace nbui::frame

namespace nbconfig { class QVConfig; }

namespace nbui::frame {

// Ties the configuration's window ids to the embedded-object identities of window
// settings: stored states reserve theirs, and copies of '$' entries copy the configuration's
// per-window entries.
void InstallWindowIdHooks(nbconfig::QVConfig& config);
// The identities referenced by the saved frames of every page and the popups' states.
std::set<int32_t> ReferencedWindowIds(nbconfig::QVConfig& config);

}  // namespace nbui::frame
