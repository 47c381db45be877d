/*
 * Brings window coordinates stored with a shift of 16000 back into range, singly or as a
 * rectangle.
 */
#include "ui/frame/WindowState.h"

double UnwrapLegacyCoordinate(double points) {
  if (points < -8000) return points + 16000;
  // The range is half open: -8000 stays, 8000 becomes -8000.
  if (points >= 8000) return points - 16000;
  return points;
}

DetachedWindowState UnwrapLegacyRect(const DetachedWindowState& state) {
  DetachedWindowState s = state;
  s.left = UnwrapLegacyCoordinate(s.left);
  s.top = UnwrapLegacyCoordinate(s.top);
  s.right = UnwrapLegacyCoordinate(s.right);
  s.bottom = UnwrapLegacyCoordinate(s.bottom);
  return s;
}
