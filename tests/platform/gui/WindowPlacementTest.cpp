// Placing child windows after one another at rectangles in points, over the in-memory backend.
#include "platform/gui/WindowPlacement.h"

#include <gtest/gtest.h>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/Wnd.h"
#include "runtime/DpiPoints.h"

using plat::AppendRectCsv;
using plat::CRect;
using plat::CWnd;
using plat::PlaceWindowAfter;
using plat::RectToCsv;
using plat::WINDOWPOS;

using nbrt::SetScreenDpiProvider;

namespace {

// Records the position requests it is given.
class Placed : public CWnd {
 public:
  std::vector<WINDOWPOS> requests;

 protected:
  // The message carries a pointer to the sender's structure, so the values are copied before
  // default processing can change them.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_WINDOWPOSCHANGING) requests.push_back(*reinterpret_cast<WINDOWPOS*>(l));
    return CWnd::WindowProc(m, w, l);
  }
};

TEST(WindowPlacement, ChildrenPlacedInTurnTakeTheirPixelsAndZOrder) {
  plat::WindowLayerFakeBackend fake;
  SetScreenDpiProvider([] { return std::pair<int, int>{144, 144}; });  // 1.5 pixels a point
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 600), nullptr, 0));
  Placed a, b, c;
  for (Placed* w : {&a, &b, &c}) ASSERT_TRUE(w->Create("S", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 1));
  PlaceWindowAfter(nullptr, &c, {422, 54, 540, 78});
  PlaceWindowAfter(&c, &a, {10.3, 0, 20.3, 1});  // 15.45 and 30.45 round to 15 and 30
  PlaceWindowAfter(&a, &b, {100, 50, 90, 40});   // right below left: negative sizes pass unchanged
  ASSERT_EQ(c.requests.size(), 1u);
  EXPECT_EQ(c.requests[0].hwndInsertAfter, HWND_TOP);
  EXPECT_EQ(c.requests[0].flags, 0u);
  CRect r;
  c.GetWindowRect(&r);
  // At 1.5 pixels a point, 422, 54, 540 and 78 become 633, 81, 810 and 117.
  EXPECT_EQ(r, CRect(633, 81, 810, 117));
  ASSERT_EQ(a.requests.size(), 1u);
  EXPECT_EQ(a.requests[0].hwndInsertAfter, c.m_hWnd);
  EXPECT_EQ(a.requests[0].x, 15);
  // The size is the difference of the rounded edges: 30 - 15 = 15 across, and 2 - 0 = 2 down,
  // since 1.5 rounds up.
  EXPECT_EQ(a.requests[0].cx, 15);
  EXPECT_EQ(a.requests[0].cy, 2);
  ASSERT_EQ(b.requests.size(), 1u);
  EXPECT_EQ(b.requests[0].hwndInsertAfter, a.m_hWnd);
  // The edges become 150 and 135 across, 75 and 60 down, so both differences are -15.
  EXPECT_EQ(b.requests[0].cx, -15);
  EXPECT_EQ(b.requests[0].cy, -15);
  // Z order (and tab order) follows the placing: c, a, b.
  CWnd* first = frame.GetWindow(GW_CHILD);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_hWnd, c.m_hWnd);
  EXPECT_EQ(first->GetWindow(GW_HWNDNEXT)->m_hWnd, a.m_hWnd);
  EXPECT_EQ(first->GetWindow(GW_HWNDNEXT)->GetWindow(GW_HWNDNEXT)->m_hWnd, b.m_hWnd);
  // The provider is set outside any window and would still answer 144 after this test.
  SetScreenDpiProvider(nullptr);
}

TEST(WindowPlacement, RectangleText) {
  EXPECT_EQ(RectToCsv(CRect(0, 0, 0, 0)), "0,0,0,0");
  EXPECT_EQ(RectToCsv(CRect(-10, 5, 100, 200)), "-10,5,100,200");
  // Appending keeps what the string already holds and puts no separator of its own before the
  // first number.
  std::string out = "OEDlg2 ";
  AppendRectCsv(out, CRect(1, 2, 3, 4));
  EXPECT_EQ(out, "OEDlg2 1,2,3,4");
}

}  // namespace
