#pragma once
// What the quote set-up dialog tests share: a click on a dialog's control through the fake
// backend's mouse, and quote windows of either kind on a host frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/TestWindowContext.h"

namespace quotetest {

// Clicks the centre of a control of a shown dialog.
inline void ClickItem(plat::WindowLayerFakeBackend& fake, plat::CWnd& dlg, int id) {
  plat::CWnd* item = dlg.GetDlgItem(id);
  ASSERT_NE(item, nullptr) << id;
  plat::RECT r{};
  item->GetWindowRect(&r);
  fake.Click(plat::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  fake.Pump();
}

// Quote windows made from their layouts on one host frame; gone with the object.
class QuoteWindowsOnHost {
 public:
  QuoteWindowsOnHost() {
    host_.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, plat::RECT{0, 0, 800, 700}, nullptr, 0);
    nbui::quote::InstallQuoteWndCreator();
  }
  ~QuoteWindowsOnHost() {
    windows_.clear();
    nbui::frame::SetQuoteWndCreator(nullptr);
  }
  QuoteWindowsOnHost(const QuoteWindowsOnHost&) = delete;
  QuoteWindowsOnHost& operator=(const QuoteWindowsOnHost&) = delete;

  nbui::quote::QVQuoteWnd* Make(bool montage) {
    nbui::frame::WindowContext& context = nbtest::TestContext();
    auto layout = nbui::frame::CreateQuoteLayout(montage, context.Config().Get());
    layout->parentWindow = &host_;
    layout->rect = plat::RECT{0, 0, 400, 500};
    windows_.emplace_back(nbui::frame::CreateWindowTree(layout, context));
    return dynamic_cast<nbui::quote::QVQuoteWnd*>(windows_.back().get());
  }
  // Runs the queue until no window has a relayout queued.
  bool Settle() {
    return nbtest::PumpUntil([this] {
      for (auto& w : windows_)
        if (auto* q = dynamic_cast<nbui::quote::QVQuoteWnd*>(w.get()); q && q->RelayoutQueued()) return false;
      return true;
    });
  }

 private:
  class Host : public plat::CWnd, public nbui::frame::QVWnd {
   public:
    bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
    plat::CWnd* GetCWnd() override { return this; }
  };
  Host host_;
  std::vector<std::unique_ptr<nbui::frame::QVWnd>> windows_;
};

}  // namespace quotetest
