// The page check's faults, read from a page's parts: a web page wider or longer than its view,
// a hosted form's title above the area its holders show, controls over each other; and a web
// view still loading, told as laying out and read for no fault until it has laid out.
#include "ui/settings/PageParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/Wnd.h"

using plat::CRect;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;

using nbui::settings::LaidOutContent;
using nbui::settings::PagePart;
namespace pageparts = nbui::settings::pageparts;

namespace {

// The part of each fault text that names it.
std::vector<std::string> Kinds(const std::vector<std::string>& faults) {
  std::vector<std::string> kinds;
  for (const std::string& f : faults)
    for (const char* kind : {" is cut", " lies outside its form's shown area", " lies outside the page", " overlaps "})
      if (f.find(kind) != std::string::npos) kinds.push_back(kind);
  return kinds;
}

TEST(PageParts, FaultsOfWebPagesTitlesAndControls) {
  const SIZE page{729, 507};
  const RECT form{10, 7, 729, 215};  // a window's form as its page shows it
  PagePart web{PagePart::Kind::kControl, "h1213", RECT{10, 9, 729, 261}, SIZE{719, 252}, SIZE{719, 252}, RECT{10, 7, 729, 507}};
  PagePart title{PagePart::Kind::kText, "tShow Rows", RECT{43, 9, 127, 24}, SIZE{84, 15}, SIZE{84, 15}, form};
  PagePart sort{PagePart::Kind::kControl, "c10571:Sort", RECT{20, 30, 80, 50}};
  PagePart list{PagePart::Kind::kControl, "c10990", RECT{90, 30, 200, 120}};
  const auto with = [](PagePart p, auto change) {
    change(p);
    return p;
  };
  struct Case {
    const char* what;
    std::vector<PagePart> parts;
    std::vector<std::string> kinds;
  };
  const std::vector<Case> cases{
      {"a web page as wide and long as its view", {web}, {}},
      {"a web page wider than its view",
       {with(web, [](PagePart& p) { p.need.cx = 761; })}, {" is cut"}},
      {"a web page longer than its view",
       {with(web, [](PagePart& p) { p.need.cy = 300; })}, {" is cut"}},
      {"a title inside its form", {title}, {}},
      {"a title above its form's area",
       {with(title, [](PagePart& p) { p.rect = RECT{43, 5, 127, 20}; })}, {" lies outside its form's shown area"}},
      {"a title past the page's edge",
       {with(title, [](PagePart& p) { p.rect = RECT{700, 9, 760, 24}; p.shownIn = {}; })}, {" lies outside the page"}},
      {"controls side by side", {sort, list}, {}},
      {"a control over another", {with(sort, [](PagePart& p) { p.rect.right = 120; }), list}, {" overlaps "}},
      // Still loading: where its view lies and what it needs are not known yet.
      {"a web view laying out",
       {with(web, [](PagePart& p) { p.rect = RECT{}; p.room = p.need = SIZE{}; p.layingOut = true; }),
        with(list, [](PagePart& p) { p.rect = RECT{0, 0, 100, 100}; })},
       {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Kinds(pageparts::Faults(c.parts, page)), c.kinds)
        << c.what << ": " << pageparts::Describe(c.parts, page);
}

// A web view: what its page laid out, given by the test.
class View : public CWnd, public LaidOutContent {
 public:
  SIZE laidOut{};
  SIZE LaidOutSize() const override { return laidOut; }
};

TEST(PageParts, AWebViewIsToldLayingOutUntilItHasLaidOutItsPage) {
  plat::GuiApplication::EnsureCreated();
  CWnd page;
  ASSERT_TRUE(page.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 729, 507), nullptr, 0));
  View view;
  ASSERT_TRUE(view.CreateEx(0, "V", "", WS_CHILD, CRect(10, 9, 729, 261), &page, 1213));
  RECT client{};
  page.GetClientRect(&client);
  const SIZE size{client.right, client.bottom};
  const auto viewPart = [&](std::string& described) {
    const std::vector<PagePart> parts = pageparts::Of(page);
    described = pageparts::Describe(parts, size);
    for (const PagePart& p : parts)
      if (p.name == "h1213") return p;
    return PagePart{};
  };
  std::string described;
  // Hidden while its page loads, then shown before it has laid out: laying out, no fault.
  for (const bool shown : {false, true}) {
    view.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    const PagePart part = viewPart(described);
    EXPECT_EQ(part.name, "h1213") << described;
    EXPECT_TRUE(part.layingOut) << described;
    EXPECT_NE(described.find("h1213="), std::string::npos) << described;
    EXPECT_NE(described.find("/laying-out"), std::string::npos) << described;
    EXPECT_EQ(pageparts::Faults(pageparts::Of(page), size), std::vector<std::string>{}) << described;
  }
  // Laid out wider than its view: measured, and cut.
  view.laidOut = SIZE{761, 252};
  const PagePart part = viewPart(described);
  EXPECT_FALSE(part.layingOut) << described;
  EXPECT_EQ(described.find("/laying-out"), std::string::npos) << described;
  EXPECT_EQ(part.room.cx, 719) << described;
  EXPECT_EQ(part.need.cx, 761) << described;
  EXPECT_EQ(Kinds(pageparts::Faults(pageparts::Of(page), size)), std::vector<std::string>{" is cut"}) << described;
  view.DestroyWindow();
  page.DestroyWindow();
}

}  // namespace
