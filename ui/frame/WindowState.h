#pragma once
// Window state records of tool windows and detached frames (kept by the layout section),
// and the restore-side wrap of coordinates written by older builds.
#include "config/WindowState.h"

// Older builds stored coordinates beyond ±8000 points wrapped by 16000. The frame restore
// unwraps the rectangle only when it meets no monitor as stored: below -8000 adds 16000,
// 8000 and above subtracts 16000.
double UnwrapLegacyCoordinate(double points);
// The state with its four coordinates unwrapped (minimised position untouched).
DetachedWindowState UnwrapLegacyRect(const DetachedWindowState& state);
