#include "ui/news/NBNewsCastWnd.h"

#include <new>

#include "ui/browser/ContentWindows.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbui::browser::BrowserBaseWnd;
using nbui::browser::WindowsAddress;

namespace nbui::news {

namespace nb_adt = nbcommon::nb_adt;

NB_WINDOW_KIND(NBNewsCastWnd)

LayoutNewsCast::LayoutNewsCast() {
  windowKind = NBNewsCastWndKind();
  creator = NewNBNewsCastWnd;
  SetRectPoints(0, 0, 230, 130);
}

QVWnd* NewNBNewsCastWnd() { return new (std::nothrow) NBNewsCastWnd; }

void InstallNewsCastWnd() {
  SetLayoutTypeMaker("News Cast", [] { return std::make_shared<LayoutNewsCast>(); });
}

bool NBNewsCastWnd::Create(std::shared_ptr<Layout> layout) {
  if (layout && nb_adt::is<LayoutNewsCast>(*layout)) layout_ = std::static_pointer_cast<LayoutNewsCast>(layout);
  return BrowserBaseWnd::Create(std::move(layout));
}

void NBNewsCastWnd::OnInitialized() {
  BrowserBaseWnd::OnInitialized();
  DisabledLoadURLAndOnReady(WindowsAddress("NewsCastUrl"));
}

}  // namespace nbui::news
