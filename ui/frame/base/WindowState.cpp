#include "ui/frame/base/WindowState.h"

#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/base/ConfigEmbed.h"

namespace nbui::frame {

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::WindowState;
using plat::RECT;
namespace DpiPoints = nbrt::DpiPoints;

double UnwrapLegacyCoordinate(double points) {
  if (points < -8000) return points + 16000;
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

DetachedWindowState UnwrapIfOffScreen(const DetachedWindowState& state, const std::vector<RECT>& monitors) {
  const RECT r{DpiPoints::ToPixels(state.left), DpiPoints::ToPixels(state.top), DpiPoints::ToPixels(state.right),
               DpiPoints::ToPixels(state.bottom)};
  for (const RECT& m : monitors)
    if (r.left < m.right && m.left < r.right && r.top < m.bottom && m.top < r.bottom) return state;
  return UnwrapLegacyRect(state);
}

std::set<int32_t> ReferencedWindowIds(QVConfig& config) {
  std::set<int32_t> ids;
  QVConfigLayout* layout = config.Layout();
  if (!layout) return ids;
  auto add = [&](const WindowState& s) {
    for (int32_t id : s.CollectDollarIds()) ids.insert(id);
  };
  for (int page = 0; page <= 10; ++page)
    if (auto* frames = layout->GetDetachedState(page))
      for (const auto& [key, state] : frames->value) add(state.window);
  add(layout->MouseStylePopup.value.window);
  add(layout->MockTradePopup.value.window);
  return ids;
}

void InstallWindowIdHooks(QVConfig& config) {
  QVConfig* c = &config;
  config.SetWindowIdHooks([c] { return ReferencedWindowIds(*c); }, [](int32_t id) { ConfigEmbed::MarkIdUsed(id); });
  // A layout read and the clean-up before a layout is stored start from an empty allocation.
  config.SetLayoutHooks([] { ConfigEmbed::ClearIds(); }, nullptr);
  // Only for the windows of that configuration (a later login makes another).
  ConfigEmbed::AddCopyHandler([c](QVConfig* config, int32_t from, int32_t to) {
    if (config == c) c->CopyWindowEntries(from, to);
  });
}

}  // namespace nbui::frame

namespace nbconfig {

WindowState WindowState::FromEmbed(const nbui::frame::ConfigEmbed& embed, std::string_view name) {
  // Keys the embed does not know stay: the window's other settings survive the round trip.
  return FromSettings(name, embed.Write());
}

}  // namespace nbconfig
