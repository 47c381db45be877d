#pragma once
// The option window tests' helpers: a window manager that opens detached windows as the
// stand-in does and keeps them in opening order, and a small chain.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/DpiPoints.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PageHostWnd.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVWnd.h"
#include "tests/support/TestWindowContext.h"

namespace optiontest {

// The options quote window made from its layout type in the given parent, as a saved layout
// makes it, 560×430; null when the layout or the window could not be made.
inline std::unique_ptr<nbui::frame::QVWnd> MakeOptionsQuoteWindow(nbui::frame::QVWnd* parent) {
  nbui::frame::WindowContext& context = nbtest::TestContext();
  std::shared_ptr<nbui::frame::Layout> layout = nbui::frame::CreateLayoutForType("Option Level 2", context.Config().Get());
  if (!layout) return nullptr;
  layout->rect = plat::RECT{0, 0, 560, 430};
  layout->parentWindow = parent;
  return std::unique_ptr<nbui::frame::QVWnd>(nbui::frame::CreateWindowTree(layout, context));
}

// The screen at a DPI while it lives.
struct ScreenDpi {
  explicit ScreenDpi(int dpi) {
    nbrt::SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; });
  }
  ~ScreenDpi() { nbrt::SetScreenDpiProvider(nullptr); }
};

// The window the pages under test are made over, handing them the configuration given.
using PageHost = nbtest::PageHostWnd;

struct OpenedWindows : nbui::frame::StandInWindowManager {
  OpenedWindows() : nbui::frame::StandInWindowManager(nbtest::StandInHosts()) {}
  Opened OpenDetachedWindow(const std::shared_ptr<nbui::frame::Layout>& layout, plat::POINT at) override {
    layouts.push_back(layout);
    Opened o = nbui::frame::StandInWindowManager::OpenDetachedWindow(layout, at);
    windows.push_back(o.window);
    return o;
  }
  // How many of the opened layouts are of the class.
  template <class L>
  size_t OpenedOf() const {
    return static_cast<size_t>(std::count_if(layouts.begin(), layouts.end(), [](const std::shared_ptr<nbui::frame::Layout>& l) {
      return l && nbcommon::nb_adt::is<L>(*l);
    }));
  }
  std::vector<std::shared_ptr<nbui::frame::Layout>> layouts;
  // A window of that layout type opened as a detached window; null when none of that class opened.
  template <class Window>
  Window* OpenLast(const char* type) {
    std::shared_ptr<nbui::frame::Layout> layout = nbui::frame::CreateLayoutForType(type, UserConfig().Get());
    if (!layout) return nullptr;
    OpenDetachedWindow(layout, plat::POINT{0, 0});
    return windows.empty() ? nullptr : dynamic_cast<Window*>(windows.back());
  }
  std::vector<nbui::frame::QVWnd*> windows;
};

// A chain of the underlier's 18 Dec 2026 calls and puts at 45, 50 and 55, in that order.
inline std::shared_ptr<nbsecmaster::FullOptionChain> Chain(const std::string& underlier) {
  auto root = std::make_shared<nborders::RootInfo>();
  root->root = underlier;
  root->underlying = underlier;
  auto chain = std::make_shared<nbsecmaster::FullOptionChain>();
  chain->underlier = underlier;
  const int64_t expiry = nbsecmaster::MarketMidnight(2026, 12, 18);
  for (double strike : {45.0, 50.0, 55.0})
    for (char side : {'C', 'P'}) {
      auto o = std::make_shared<nborders::OptionInfo>();
      o->root = root;
      o->underlierSymbol = underlier;
      o->expiry = expiry;
      o->strike = strike;
      o->putCall = side;
      o->symbol = "!" + underlier + "/261218" + side + nbsecmaster::StrikeText2(strike);
      chain->options.push_back(o);
    }
  return chain;
}

}  // namespace optiontest
