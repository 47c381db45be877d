// The options quote window's settings on the road: "Hot Buttons" on the window's menu opens
// its settings on that page; a click on the bar's "Sell Bid" and a new caption typed over it
// rename the button at once (the row reaches the simulator and the window's bar shows it), and
// Cancel puts the bar's texts back; "Style" on the menu shows the fonts page.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheOptionsQuoteHotButtonsTabRenamesAButtonAtOnceAndCancelPutsItBack) {
  StartSimAndSetInts(false, {"--config-row-log"});
  if (HasFatalFailure()) return;
  XWin frame, window;
  OpenOptionsQuoteWindow(frame, window);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(window));

  // An item of the window's menu, itemFromEnd pixels above its bottom: the settings dialog
  // on the window's pages, once the page of that caption has opened.
  const auto openFromMenu = [&](int itemFromEnd, const std::string& page, XWin& dialog) {
    const size_t opened = Count(Logs(), "Sub-page " + page + " opened");
    bool shown = false;
    for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
      const std::vector<Window> before = KnownWindows();
      x_.Click(window.x + window.width / 3, window.y + window.height * 3 / 5, 3);  // the book, clear of the montage
      XWin menu;
      if (!WaitForWindow([&](const XWin& w) { return !Among(before, w) && w.height > 200; }, menu, 10s)) continue;
      if (bool closed = false; !WaitUntilStill(menu, &closed)) {
        if (closed) continue;
        break;
      }
      Snap("options-quote-menu", &menu);
      x_.Click(menu.x + menu.width / 2, menu.y + menu.height - itemFromEnd);
      shown = XDriver::PollUntil([&] { return Count(Logs(), "Sub-page " + page + " opened") > opened; }, 15s);
      if (!shown) x_.Key("Escape");
    }
    return shown && WaitForWindow([](const XWin& w) { return w.name == "Settings"; }, dialog) && WaitUntilStill(dialog);
  };
  // "Hot Buttons", fourth from the menu's end (before "Commands", "Hide Banner", "Close Window").
  XWin dialog;
  ASSERT_TRUE(openFromMenu(79, "Hot Buttons", dialog)) << x_.Describe() << Logs();
  const double unit = dialog.width / 780.0;
  const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
  const double down = PageDown(dialog) - 20;  // the page sits lower with a third row of tabs
  // The page shows once its document is ready: the white of the available commands' list.
  const int listX = dialog.x + px(338), listY = dialog.y + px(154 + down);
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return ColourCount(x_.Grab(dialog.x + px(50), dialog.y + px(135 + down), px(140), px(100)), 0xFFFFFF) > 8000; },
      kDeadline));
  Snap("options-hot-buttons", &dialog);

  // The bar's second item, then the caption typed over (the page's click on a list item can be
  // lost while the view takes the focus: done again until the row reaches the simulator).
  const std::regex renamed("config-row demo\\|OpLvl2HotBtnBar\\|Buy Ask,SB\\b");
  bool stored = false;
  for (auto until = road::Clock::now() + kDeadline; !stored && road::Clock::now() < until;) {
    x_.Click(listX, listY);
    x_.Click(dialog.x + px(645), dialog.y + px(136 + down));
    x_.Key("a", {"Control_L"});
    x_.Type("SB");
    stored = XDriver::PollUntil([&] { return std::regex_search(SimOut(), renamed); }, 5s);
  }
  EXPECT_TRUE(stored) << SimOut();
  Snap("options-hot-buttons-renamed", &dialog);
  const std::regex barShown("Option Level 2.*hot buttons Buy Ask,SB\\b");
  EXPECT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string now = Logs();
        return std::regex_search(now, barShown);
      },
      kDeadline))
      << "the window's bar shows the new caption " << Logs();

  // Cancel puts the texts found at the load back.
  const size_t restoredBefore = Count(SimOut(), "config-row demo|OpLvl2HotBtnBar|Buy Ask,Sell Bid");
  CancelDialog(dialog);
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return Count(SimOut(), "config-row demo|OpLvl2HotBtnBar|Buy Ask,Sell Bid") > restoredBefore; }, kDeadline))
      << SimOut();

  // "Style", four items above (past "[Level 1] Layout" and the quote windows' two dialogs):
  // the fonts page, its samples on black.
  XWin style;
  ASSERT_TRUE(openFromMenu(169, "Style", style)) << x_.Describe() << Logs();
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return ColourCount(x_.Grab(style.x + px(200), style.y + px(130 + down), px(130), px(130)), 0x000000) > 6000; },
      kDeadline));
  Snap("options-style", &style);
  CancelDialog(style);
  EXPECT_TRUE(app_.Running()) << AppErr();
}
