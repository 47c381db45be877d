#include "ui/news/NBNewsCastWnd.h"

#include <new>
#include <string>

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
  // The browser windows' colours; the picture id is also the "New" menu's command, which
  // the frame answers by opening this kind (the base's default command is the unknown type).
  colorScheme = 13;
  menuCommandId = kPictureId;
  SetRectPoints(0, 0, 230, 130);
}

QVWnd* NewNBNewsCastWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBNewsCastWnd(context); }

void InstallNewsCastWnd() {
  SetLayoutTypeMaker("News Cast", [](nbconfig::QVConfig*) { return std::make_shared<LayoutNewsCast>(); });
}

bool NBNewsCastWnd::Create(std::shared_ptr<Layout> layout) {
  if (layout && nb_adt::is<LayoutNewsCast>(*layout)) layout_ = std::static_pointer_cast<LayoutNewsCast>(layout);
  return BrowserBaseWnd::Create(std::move(layout));
}

void NBNewsCastWnd::OnInitialized() {
  BrowserBaseWnd::OnInitialized();
  DisabledLoadURLAndOnReady(WindowsAddress(Config(), "NewsCastUrl"));
}

}  // namespace nbui::news
