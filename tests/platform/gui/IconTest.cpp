#include "platform/gui/Icon.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QWidget>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/Wnd.h"
#include "res/NimbrelRes.h"

using plat::CRect;
using plat::CWnd;

namespace {

const uint8_t kIconPixels[16 * 16 * 3] = {};
const NimbrelResBitmap kIcons[] = {{128, nullptr, 16, 16, 24, 48, kIconPixels, 0, nullptr},
                                   {129, nullptr, 16, 16, 24, 48, kIconPixels, 0, nullptr}};
const NimbrelResBitmap* FindIcon(int32_t id) {
  for (const NimbrelResBitmap& b : kIcons)
    if (b.id == id) return &b;
  return nullptr;
}

// The application's icons reach the window (kept, and given back by WM_GETICON) and the
// window system's top-level widget.
TEST(IconTest, TheApplicationsIconsReachTheWindowAndItsWidget) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  plat::SetBitmapResourceFinder(&FindIcon);
  const HICON big = plat::AppIcon(true), small = plat::AppIcon(false);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_NE(big, small);
  EXPECT_EQ(plat::Icon::FromHandle(big)->Size().cx, 16);
  {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, "T", "", WS_POPUP, CRect(0, 0, 100, 50), nullptr, 0));
    EXPECT_EQ(top.SetIcon(big, TRUE), nullptr);
    EXPECT_EQ(top.SetIcon(small, FALSE), nullptr);
    EXPECT_EQ(top.GetIcon(TRUE), big);
    EXPECT_EQ(top.GetIcon(FALSE), small);
    EXPECT_EQ(top.SetIcon(nullptr, FALSE), small);
    EXPECT_FALSE(plat::QtWindowBackend::WidgetOf(top)->windowIcon().isNull());
    top.DestroyWindow();
  }
  plat::SetBitmapResourceFinder(nullptr);
  plat::SetBackend(saved);
}

}  // namespace
