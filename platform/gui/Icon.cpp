/*
 * Loads the application's two icons once, at the first request for either size; one that failed to
 * load yields a null handle.
 */
#include "platform/gui/Icon.h"

namespace plat {

namespace {
constexpr UINT kAppIconLarge = 128;
constexpr UINT kAppIconSmall = 129;
}  // namespace

HICON AppIcon(bool big) {
  static Icon* const icons[2] = {new Icon(), new Icon()};
  static const bool loaded[2] = {icons[0]->LoadResource(kAppIconSmall), icons[1]->LoadResource(kAppIconLarge)};
  Icon* icon = icons[big ? 1 : 0];
  return loaded[big ? 1 : 0] ? icon->Handle() : nullptr;
}

}  // namespace plat
