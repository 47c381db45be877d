// The story window on the fake window layer and the headless page host: opened through the
// cache's seam it titles itself, writes an inert page and sits on the click point inside the
// work area; with pinning the next story replaces it at the kept place; Escape closes it,
// not with Control; a ticker link sets the news window's group symbol. The news cast window
// loads its configured page.
#include <gtest/gtest.h>

#include "tests/support/TestGroups.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"

#include "commands/QVConfigCommands.h"
#include "platform/gui/KeyState.h"
#include "platform/core/WinMessages.h"
#include "runtime/DpiPoints.h"
#include "tests/support/OneMonitor.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/browser/BrowserTestSupport.h"
#include "ui/draw/DEText.h"
#include "config/QVConfigWindows.h"
#include "ui/browser/HeadlessBrowser.h"
#include "ui/browser/HeadlessWebPages.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/FrameMenus.h"
#include "ui/frame/main/FramePages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/news/NBNewsCastWnd.h"
#include "ui/news/NBNewsStoryWnd.h"
#include "ui/news/QVNewsWnd2.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::LayoutPalette;
using nbui::frame::NewMenuItems;
namespace FramePages = nbui::frame::FramePages;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::StandInWindowManager;

using nbui::grid::RpRect;
using nbconfig::QVConfig;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::browser::HeadlessBrowserPage;
using nbcommands::RegisterCommandsLibrary;

using nbui::html::ComPtr;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;

using nbui::news::InstallNewsCastWnd;
using nbui::news::InstallNewsStoryWnd;
using nbui::news::LayoutNews2;
using nbui::news::NBNewsCastWnd;
using nbui::news::NBNewsStoryWnd;
using nbui::news::QVNewsWnd2;

using nbrt::SetScreenDpiProvider;

using nbnews::HeadlinesSnapShot;
using nbnews::NewsEnvironment;
using nbnews::NewsStoryOpen;

namespace newsstorywindow {
namespace {

// Drives real story and cast windows over the fake window layer, with no screen or network behind
// them. The fixture creates one news window and installs the story opener, and Open() then sends a
// request through NewsEnvironment and picks out the detached frame that was not there before. The
// tests judge the result from the frame's rectangle, its page flag and the window manager's set of
// frames. Settle() has to run between an action and its check. Screen resolution, current config,
// story opener and layout makers are shared state, so they are put back when a test ends.
struct NewsStoryWindow : browsertest::WindowFixture {
  bool commandsReady = (RegisterCommandsLibrary(), true);
  QVNewsWnd2* news = nullptr;
  std::shared_ptr<LayoutNews2> newsKind;

  // The order matters: the resolution and monitor are fixed before anything measures itself, and
  // the config is current and initialised before the news window is created from it. The news
  // right is granted before that window first fills.
  NewsStoryWindow() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    nbtest::UseOneMonitor(fake, RECT{0, 0, 1920, 1080});
    QVConfig::current = config.get();
    config->Init();
    InstallNewsStoryWnd();
    config->Rights().UserRightsNews.Set(true, false);
    newsKind = Kind<LayoutNews2>(RECT{0, 0, 900, 250});
    news = new QVNewsWnd2(nbtest::TestContext());
    EXPECT_TRUE(news->Create(newsKind));
    Settle();
  }
  // Story frames are closed first, while the news window whose pinnedStory may point at one of
  // them is still alive. The shared hooks are cleared only after the queue has settled, so work
  // still pending finds the opener and the config in place.
  ~NewsStoryWindow() override {
    static_cast<StandInWindowManager&>(nbtest::TestWindowManager()).CloseAll();
    if (news) {
      news->DestroyWindow();
      delete news;
    }
    Settle();
    NewsEnvironment::Get().openStoryWindow = nullptr;
    SetLayoutTypeMaker("News Story", nullptr);
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  // Returns the story window the request produced, or null when no new frame hosts one. Each call
  // therefore also proves that a fresh frame was made and an existing one was not reused.
  NBNewsStoryWnd* Open(const std::string& text, const std::string& story, POINT click, bool allPages = false) {
    auto headline = std::make_shared<HeadlinesSnapShot>();
    // The blank entry and the unsorted pair are deliberate input: the caption must drop the blank
    // and show "AAPL MSFT".
    headline->symbols = {"", "MSFT", "AAPL"};
    headline->headline = text;
    NewsStoryOpen open;
    open.window = news->Handle();
    open.clickPoint = {click.x, click.y};
    open.headline = headline;
    open.story = story;
    open.allPages = allPages;
    // A copy of the frame set from before the request; comparing against it tells the new frame
    // from story windows a test already has open.
    const auto before = nbtest::TestWindowManager().Frames();
    NewsEnvironment::Get().openStoryWindow(open);
    Settle();
    for (QVDetachedFrame* f : nbtest::TestWindowManager().Frames())
      if (!before.count(f))
        if (auto* s = dynamic_cast<NBNewsStoryWnd*>(f->Hosted())) return s;
    return nullptr;
  }
  static RECT FrameRect(NBNewsStoryWnd& s) {
    RECT r{};
    s.GetDetachedFrame()->GetWindowRect(&r);
    return r;
  }
};

// Feeds markup through both the headline and the story body, then checks placement with one click
// in the open and one at the screen's edge.
TEST_F(NewsStoryWindow, OpensTitledAndInertAtTheClickPointInsideTheWorkArea) {
  NBNewsStoryWnd* story = Open("<b>Up</b>", "<p onclick=\"x()\">Body</p><script>alert(1)</script>", {600, 400});
  ASSERT_NE(story, nullptr);
  // The headline's text: its markup neither shown nor parsed.
  EXPECT_EQ(story->Caption(), "AAPL MSFT - Up");
  // Script elements and event attributes must be gone from the page text itself, not merely
  // inactive in the document.
  EXPECT_EQ(story->Page().find("<script"), std::string::npos);
  EXPECT_EQ(story->Page().find("onclick"), std::string::npos);
  // The headline comes in as "<b>Up</b>" and is reduced to "Up" before it is placed in the
  // heading, so the h2 is the page's own markup and the bold tag does not survive.
  EXPECT_NE(story->Page().find("<h2>Up</h2>"), std::string::npos);
  EXPECT_EQ(story->Page().find("<b>Up"), std::string::npos);
  ASSERT_TRUE(story->Document());
  const RECT r = FrameRect(*story);
  EXPECT_EQ(r.right - r.left, 663);
  EXPECT_EQ(r.bottom - r.top, 339);
  // The width is odd, so the division rounds down: left 269 and right 932 add up to 1201, which
  // halves to 600. A left edge of 268 would give 599 and fail.
  EXPECT_EQ((r.left + r.right) / 2, 600) << "centred on the click";
  // A click near the corner keeps the window inside the work area.
  NBNewsStoryWnd* corner = Open("Corner", "<p>c</p>", {1910, 1070});
  ASSERT_NE(corner, nullptr);
  // Centred on x = 1910, a window 663 wide would reach to about 2242, far past the right edge at
  // 1920, so it has to be moved back. The checks on left and top make sure it is not pushed out on
  // the other side.
  const RECT c = FrameRect(*corner);
  EXPECT_LE(c.right, 1920);
  EXPECT_LE(c.bottom, 1080);
  EXPECT_GE(c.left, 0);
  EXPECT_GE(c.top, 0);
}

// Both clicks lie away from the kept place, so a left edge of 100 can only come from the kept
// rectangle; centring on the first click would give 269.
TEST_F(NewsStoryWindow, APinnedStoryIsReplacedAtTheKeptPlace) {
  news->pinFlag = true;
  news->keptPlace = RECT{100, 120, 700, 520};
  // Carries pinFlag and keptPlace over into the window's stored values; the kept place is read
  // back from SL at the end of this test.
  news->StoreWorkingCopies();
  NBNewsStoryWnd* first = Open("One", "<p>1</p>", {600, 400});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(news->pinnedStory, first);
  EXPECT_EQ(FrameRect(*first).left, 100);
  // Taken while the first story is still open. After the second request the pointer serves only as
  // a key to look up in the frame set and must not be dereferenced.
  QVDetachedFrame* firstFrame = first->GetDetachedFrame();
  NBNewsStoryWnd* second = Open("Two", "<p>2</p>", {900, 700});
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(news->pinnedStory, second);
  EXPECT_FALSE(nbtest::TestWindowManager().Frames().count(firstFrame)) << "the first one closed";
  const RECT r = FrameRect(*second);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);
  // Replacing the story leaves the stored place as it was: neither the second click nor the
  // closing of the first window overwrites it.
  EXPECT_EQ(news->SL.value, (RpRect{100, 120, 700, 520}));
}

// The news window's frame going to all pages and back takes the pinned story window's frame
// with it; an unpinned story window stays where it is.
TEST_F(NewsStoryWindow, ThePinnedStoryFollowsTheNewsWindowToAllPagesAndBack) {
  // Opened before pinning is switched on, so the news window does not record it as its pinned
  // story. It is the control case for the page switch below.
  NBNewsStoryWnd* loose = Open("Loose", "<p>0</p>", {600, 400});
  ASSERT_NE(loose, nullptr);
  news->pinFlag = true;
  news->keptPlace = RECT{100, 120, 700, 520};
  news->StoreWorkingCopies();
  NBNewsStoryWnd* pinned = Open("Pinned", "<p>1</p>", {600, 400});
  ASSERT_NE(pinned, nullptr);
  ASSERT_EQ(news->pinnedStory, pinned);
  QVDetachedFrame* frame = pinned->GetDetachedFrame();
  // Open() asked for a single page, so the flag starts out false and the change seen below comes
  // from OnAllPagesChanged alone.
  ASSERT_FALSE(frame->Impl().allPages);
  news->OnAllPagesChanged(true);
  EXPECT_TRUE(frame->Impl().allPages);
  EXPECT_FALSE(loose->GetDetachedFrame()->Impl().allPages);
  // A repeated notification with the same value must leave the frame alone; code that simply
  // toggled the frame would take it off all pages here.
  news->OnAllPagesChanged(true);
  EXPECT_TRUE(frame->Impl().allPages) << "already there: not switched back";
  news->OnAllPagesChanged(false);
  EXPECT_FALSE(frame->Impl().allPages);
}

// The news window tells its story requests whether its frame is on all pages; a story opened
// for a pinning news window on all pages starts on all pages.
TEST_F(NewsStoryWindow, AStoryOpenedForANewsWindowOnAllPagesStartsOnAllPages) {
  news->pinFlag = true;
  news->keptPlace = RECT{100, 120, 700, 520};
  news->StoreWorkingCopies();
  EXPECT_FALSE(news->Handle()->frameOnAllPages);
  // The notification also updates the flag on the window's handle, the object a story request
  // names as its window.
  news->OnAllPagesChanged(true);
  EXPECT_TRUE(news->Handle()->frameOnAllPages);
  NBNewsStoryWnd* pinned = Open("Pinned", "<p>1</p>", {600, 400}, true);
  ASSERT_NE(pinned, nullptr);
  EXPECT_TRUE(pinned->GetDetachedFrame()->Impl().allPages);
  // The news window is still on all pages here, yet the story starts on one page: the request's
  // own allPages field decides, not the news window's current state. Pinning is still on, so this
  // story takes the place of the earlier one, and the earlier pointer is not used again.
  NBNewsStoryWnd* plain = Open("Plain", "<p>2</p>", {600, 400}, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->GetDetachedFrame()->Impl().allPages);
  news->OnAllPagesChanged(false);
  EXPECT_FALSE(news->Handle()->frameOnAllPages);
}

// Covers the two ways a story window reacts to its user: a click on a symbol link, passed on to
// the news window, and the Escape key.
TEST_F(NewsStoryWindow, EscapeClosesButNotWithControlAndTickerLinksSetTheGroup) {
  NBNewsStoryWnd* story =
      Open("Links", "<a class=\"ticker\" href=\"/stock/IBM#\">IBM</a><a href=\"http://elsewhere.example\">x</a>", {600, 400});
  ASSERT_NE(story, nullptr);
  auto group = nbtest::TestGroups().NewGroup();
  // The group must be attached before the click, because the symbol travels from the story to the
  // news window and on to that window's group.
  news->SetGroup(group);
  // The link keeps its symbol and no address; its click sets the news window's group.
  ASSERT_TRUE(story->Document());
  HtmlElement::Ptr link;
  ComPtr<HtmlElementCollection> all;
  ASSERT_TRUE(story->GetAllElements(all));
  // Keeps the first anchor in document order, which is the ticker link; the ordinary link comes
  // second in the story text.
  for (int32_t i = 0; i < all->Length(); ++i)
    if (auto e = all->Item(i); e && e->Tag() == "a" && !link) link = e;
  ASSERT_TRUE(link);
  // The address is stripped while the page is made inert, so the click handler has to get "IBM"
  // from something other than href.
  EXPECT_FALSE(link->GetAttribute("href"));
  story->OnTickerClick(link.get(), nullptr);
  Settle();
  EXPECT_EQ(group->GetSymbol(), "IBM");
  // Fetched before the window closes, since the story cannot be asked for its frame afterwards.
  QVDetachedFrame* frame = story->GetDetachedFrame();
  MSG esc{};
  esc.message = WM_KEYDOWN;
  esc.wParam = VK_ESCAPE;
  plat::KeyState::SetDown(VK_CONTROL, true);
  // False means the message was not consumed and goes on to normal handling. The frame must still
  // be listed.
  EXPECT_FALSE(story->PreTranslateMessage(&esc));
  EXPECT_TRUE(nbtest::TestWindowManager().Frames().count(frame));
  // The key state is shared by the whole process, so Control has to be released before the plain
  // Escape is tried, and so that later tests do not see it held down.
  plat::KeyState::SetDown(VK_CONTROL, false);
  EXPECT_TRUE(story->PreTranslateMessage(&esc));
  Settle();
  EXPECT_FALSE(nbtest::TestWindowManager().Frames().count(frame));
}

// The window loads the configured address as it stands, an empty one too.
TEST_F(NewsStoryWindow, TheNewsCastWindowLoadsTheConfiguredAddress) {
  // Registers the maker that CreateLayoutForType looks up by name; the fixture itself installs
  // only the story window.
  InstallNewsCastWnd();
  for (const std::string address : {"https://cast.example.test/radio", ""}) {
    SCOPED_TRACE(address);
    config->Windows()->NewsCastUrl.Set(address, false);
    auto layout = CreateLayoutForType("News Cast", config.get());
    ASSERT_NE(layout, nullptr);
    // The parent and rectangle are filled in before Create(), which takes its placement from the
    // layout.
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 230, 130};
    // Remembers the latest page, which may be null or left from the previous round, so that the
    // checks below prove this window made a page of its own.
    const auto* before = HeadlessBrowserPage::Newest();
    std::unique_ptr<QVWnd> wnd(layout->creator(nbtest::TestContext()));
    auto* cast = dynamic_cast<NBNewsCastWnd*>(wnd.get());
    ASSERT_NE(cast, nullptr);
    ASSERT_TRUE(cast->Create(layout));
    Settle();
    ASSERT_NE(HeadlessBrowserPage::Newest(), nullptr);
    EXPECT_NE(HeadlessBrowserPage::Newest(), before);
    // Compares the whole list, so exactly one load is required. In the second round that is one
    // load of an empty address, not a skipped one.
    EXPECT_EQ(HeadlessBrowserPage::Newest()->loads, std::vector<std::string>{address});
    cast->DestroyWindow();
  }
  SetLayoutTypeMaker("News Cast", nullptr);
}

// "New" offers the news cast under a command the frame opens the kind for: the catalogue's
// entry with that command is the news cast, not the unknown-type notice.
TEST_F(NewsStoryWindow, NewOffersTheNewsCastUnderACommandThatOpensIt) {
  InstallNewsCastWnd();
  // A local catalogue starts without the type, so the entry found below is the one registered
  // here.
  LayoutPalette catalogue;
  ASSERT_NE(catalogue.RegisterWindowType("News Cast", config.get()), nullptr);
  const auto items = NewMenuItems(catalogue.created);
  // Looks the item up by its visible text, then follows its command number back to the catalogue.
  // This is the path a menu choice takes, and it fails if the menu and the catalogue disagree on
  // the number.
  auto item = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.text == "News Cast"; });
  ASSERT_NE(item, items.end());
  const unsigned command = static_cast<unsigned>(item->id);
  EXPECT_NE(command, FramePages::kMsgUnknownWindowType);
  EXPECT_TRUE(FramePages::IsWindowTypeMessage(command)) << command;
  auto opened = std::find_if(catalogue.created.begin(), catalogue.created.end(),
                             [&](const auto& l) { return l && l->menuCommandId == item->id; });
  ASSERT_NE(opened, catalogue.created.end());
  // The window is only constructed, never created on the window layer: its class is enough to show
  // that the command leads to the news cast.
  std::unique_ptr<QVWnd> wnd((*opened)->creator(nbtest::TestContext()));
  EXPECT_NE(dynamic_cast<NBNewsCastWnd*>(wnd.get()), nullptr);
  SetLayoutTypeMaker("News Cast", nullptr);
}

}  // namespace
}  // namespace newsstorywindow
