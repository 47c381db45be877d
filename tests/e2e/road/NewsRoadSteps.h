// The ticker alert and news windows on the road: "New" › "Ticker Alert" opens the window, which
// starts the ticker alert connection; the simulator's stream of new highs and lows fills its rows.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TickerAlertsFromTheSimulatorFillTheTickerAlertWindow) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--talert-rate", "20"});
  if (HasFatalFailure()) return;
  // The market moves, so the frame never stands still: the montage's book tells the start is done.
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(montage), 0xFFFF00) > 200; }, kDeadline))
      << "no book";
  XWin window;
  OpenNew(frame, "Ticker Alert",
          [](const XWin& w) { return w.width >= 300 && w.width < 400 && w.height >= 200 && w.height < 300; }, window);
  if (HasFatalFailure()) return;
  // Below the header: the rows arrive as the lines do, the newest cascading in.
  const int gridX = window.x + 4, gridY = window.y + window.height / 2, gridW = window.width - 8,
            gridH = window.height / 2 - 8;
  const Shot empty = x_.Grab(gridX, gridY, gridW, gridH);
  ASSERT_TRUE(WaitForChange(gridX, gridY, gridW, gridH, empty)) << "no rows" << AppErr();
  const Shot first = x_.Grab(gridX, gridY, gridW, gridH);
  EXPECT_TRUE(WaitForChange(gridX, gridY, gridW, gridH, first)) << "the rows stood still";
  Snap("ticker-alert", &window);
}

// "New" › "News" opens the news window, which starts the news connection and asks for all
// news; the simulator's headlines fill its rows, and a double-click opens a story window.
TEST_F(RoadTest, HeadlinesFromTheSimulatorFillTheNewsWindow) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  XWin window;
  OpenNew(frame, "News", [](const XWin& w) { return w.width >= 800 && w.height >= 200; }, window);
  if (HasFatalFailure()) return;
  // Headline texts in the rows below the header.
  const int rowsX = window.x + 4, rowsY = window.y + 60, rowsW = window.width - 8, rowsH = window.height - 70;
  ASSERT_TRUE(XDriver::PollUntil([&] { return WhiteCount(x_.Grab(rowsX, rowsY, rowsW, rowsH)) > 500; }, kDeadline))
      << "no headlines" << AppErr();
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("news", &window);
  // A double-click on the first headline asks for its story; the story window opens on it.
  const std::vector<Window> before = KnownWindows();
  // The story window is placed centred on the click. Under load its frame can first show at
  // the click point at another size, with an X window that goes once the page's view is in.
  const int clickX = window.x + 300, clickY = rowsY + 6;
  auto isStoryWindow = [&](const XWin& w) {
    return !Among(before, w) && w.width >= 600 && w.height >= 300 && std::abs(w.x + w.width / 2 - clickX) <= 2;
  };
  bool opened = false;
  for (auto until = road::Clock::now() + kDeadline; !opened && road::Clock::now() < until;) {
    x_.DoubleClick(clickX, clickY);
    opened = XDriver::PollUntil(
        [&] {
          for (auto& w : x_.Windows())
            if (isStoryWindow(w)) return true;
          return false;
        },
        10s);
  }
  ASSERT_TRUE(opened) << x_.Describe() << Logs();
  XWin story;
  ASSERT_TRUE(WaitForWindow(isStoryWindow, story)) << x_.Describe();
  // The page's background mixes 15 % of the grid's white text into its black background; the
  // web view shows it once its first frame is drawn.
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(story), 0x262626) > 20000; }, kDeadline))
      << "no story page" << AppErr();
  ASSERT_TRUE(WaitUntilStill(story));
  Snap("news-story", &story);
  // The headlines beside the story window, which covers part of the News window.
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("news-covered");
  // Closed by its caption's cross, the story window uncovers the rows it lay over.
  x_.Click(story.x + story.width - 8, story.y + 8);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(story); }, kDeadline)) << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("news-uncovered", &window);
}
