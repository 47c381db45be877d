#pragma once
// The news cast window: the audio news page of the windows section's "NewsCastUrl" in a
// browser window, loaded once after the window is made. User-interface thread only.
#include <memory>

#include "ui/browser/BrowserBaseWnd.h"

namespace nbui::news {

class LayoutNewsCast : public frame::Layout2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutNewsCast> {
 public:
  static constexpr int32_t kPictureId = 3123;
  LayoutNewsCast();
};

class NBNewsCastWnd : public nbui::browser::BrowserBaseWnd {
 public:
  using nbui::browser::BrowserBaseWnd::BrowserBaseWnd;
  bool Create(std::shared_ptr<frame::Layout> layout) override;

 protected:
  void OnInitialized() override;

 private:
  std::shared_ptr<LayoutNewsCast> layout_;
};

// Makes "News Cast" build this window from now on.
void InstallNewsCastWnd();
frame::QVWnd* NewNBNewsCastWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::news
