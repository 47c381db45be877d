// The market scanner on the road: "New" › "Vex Scan" opens the scanner window, whose sort
// object ranks the simulator's universe through the scanner connection; the moving market
// fills its rows and keeps changing them. Included by RoadTest.cpp inside its namespace, after
// the fixture.

TEST_F(RoadTest, TheScannerRanksTheSimulatorsMovers) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(montage), 0xFFFF00) > 200; }, kDeadline))
      << "no book";
  XWin window;
  OpenNew(frame, "Vex Scan", [](const XWin& w) { return w.width >= 700 && w.height >= 350; }, window);
  if (HasFatalFailure()) return;
  // Below the header: the ranked rows' texts (a universe of some hundred stocks fills every
  // line), then their changes as the market moves.
  const int rowsX = window.x + 4, rowsY = window.y + 60, rowsW = window.width - 30, rowsH = window.height - 80;
  ASSERT_TRUE(XDriver::PollUntil([&] { return WhiteCount(x_.Grab(rowsX, rowsY, rowsW, rowsH)) > 500; }, kDeadline))
      << "no ranked rows" << AppErr() << Logs();
  const Shot first = x_.Grab(rowsX, rowsY, rowsW, rowsH);
  EXPECT_TRUE(WaitForChange(rowsX, rowsY, rowsW, rowsH, first)) << "the ranking stood still";
  Snap("vex-scan", &window);
}

// "New" › "Halted Symbols" opens the halted symbols window; in the simulator's regular session
// a stock halted when the simulator is asked to (as its day halts one now and then) comes to
// the window with its reason.
TEST_F(RoadTest, TheHaltedSymbolsWindowListsTheSimulatorsHalts) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--session-clock", "10:00"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(montage), 0xFFFF00) > 200; }, kDeadline))
      << "no book";
  XWin window;
  OpenNew(frame, "Halted Symbols",
          [](const XWin& w) { return w.width >= 300 && w.width < 360 && w.height >= 290 && w.height < 340; }, window);
  if (HasFatalFailure()) return;
  // Below the column titles: the lines; one (symbol, time and code) is all the halt brings.
  const int rowsX = window.x + 4, rowsY = window.y + 31, rowsW = window.width - 30, rowsH = window.height - 50;
  auto white = [&] { return WhiteCount(x_.Grab(rowsX, rowsY, rowsW, rowsH)); };
  ASSERT_TRUE(XDriver::PollUntil([&] { return white() < 50; }, kDeadline)) << "the empty list was not painted";
  ASSERT_TRUE(sim_.Tell("halt"));
  const std::regex haltedLine("(^|\n)halted ([^\n]+)\n");
  std::smatch halted;
  std::string out;
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(out = SimOut(), halted, haltedLine); }, kDeadline))
      << out;
  ASSERT_NE(halted[2], "none") << out;
  const bool listed = XDriver::PollUntil([&] { return white() > 150; }, kDeadline);
  Snap("halted-symbols", &window);
  ASSERT_TRUE(listed) << "no row for the halt of " << halted[2] << AppErr();
}

// "New" › "Order Imbalances" opens the order imbalance window; before the simulator's open
// the markets report imbalances, and the window lists them in their buy and sell colours.
// The simulator's clock runs at real speed (its own reports come once a minute) and the step
// asks it for reports: a window whose subscription comes after them hears them with it.
TEST_F(RoadTest, TheOrderImbalancesWindowListsTheSimulatorsImbalances) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--session-clock", "09:10"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(montage), 0xFFFF00) > 200; }, kDeadline))
      << "no book";
  XWin window;
  OpenNew(frame, "Order Imbalances",
          [](const XWin& w) { return w.width >= 540 && w.width < 600 && w.height >= 280 && w.height < 330; }, window);
  if (HasFatalFailure()) return;
  // Asks for n reports; true once the simulator has made them all.
  auto ask = [&](int n) {
    const auto made = [](const std::string& out) {  // whole "imbalance <symbol>" lines
      int lines = 0;
      for (size_t at = 0; (at = out.find("imbalance ", at)) != std::string::npos; ++at)
        if ((at == 0 || out[at - 1] == '\n') && out.find('\n', at) != std::string::npos) ++lines;
      return lines;
    };
    const auto before = made(SimOut());
    for (int i = 0; i < n; ++i)
      if (!sim_.Tell("imbalance")) return false;
    std::string out;
    return XDriver::PollUntil([&] { return made(out = SimOut()) >= before + n; }, kDeadline) &&
           out.find("imbalance none") == std::string::npos;
  };
  ASSERT_TRUE(ask(8)) << SimOut();
  const int rowsX = window.x + 4, rowsY = window.y + 50, rowsW = window.width - 30, rowsH = window.height - 70;
  const bool listed =
      XDriver::PollUntil([&] { return BrightCount(x_.Grab(rowsX, rowsY, rowsW, rowsH)) > 300; }, kDeadline);
  if (!listed) Snap("order-imbalances-missing", &window);
  ASSERT_TRUE(listed) << "no imbalances" << AppErr();
  const Shot first = x_.Grab(rowsX, rowsY, rowsW, rowsH);
  ASSERT_TRUE(ask(1)) << SimOut();
  EXPECT_TRUE(WaitForChange(rowsX, rowsY, rowsW, rowsH, first)) << "no further imbalances";
  Snap("order-imbalances", &window);
}

// "New" › "Risers & Fallers" opens the risers and fallers grid window (the demo user has the
// newer window's right); its "% Risers" list comes from the simulator's moving market.
TEST_F(RoadTest, TheRisersAndFallersWindowRanksTheSimulatorsRisers) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(montage), 0xFFFF00) > 200; }, kDeadline))
      << "no book";
  XWin window;
  OpenNew(frame, "Risers & Fallers",
          [](const XWin& w) { return w.width >= 515 && w.width < 570 && w.height >= 300 && w.height < 350; }, window);
  if (HasFatalFailure()) return;
  const int rowsX = window.x + 4, rowsY = window.y + 80, rowsW = window.width - 30, rowsH = window.height - 100;
  ASSERT_TRUE(XDriver::PollUntil([&] { return WhiteCount(x_.Grab(rowsX, rowsY, rowsW, rowsH)) > 300; }, kDeadline))
      << "no risers" << AppErr() << Logs();
  Snap("risers-and-fallers", &window);
}

// The demo configuration for a user without the newer risers and fallers window's right, with
// the lines given after it; the file's path.
inline fs::path OlderRandFConfig(const fs::path& root, const std::string& name, const std::string& lines) {
  return DemoConfigWith(root / name, "UserRightsRandFNew|0\n" + lines);
}

// A saved layout holds the older risers and fallers window (a user without the newer window's
// right): it comes back with the desktop and fills its riser, faller and most active columns
// from the simulator's moving market.
TEST_F(RoadTest, ASavedLayoutBringsBackTheOlderRisersAndFallersWindowWithItsLists) {
  const fs::path config = OlderRandFConfig(
      root_, "config-randf.txt", "Detached0|2|Risers and Fallers`20:V1:_20r_440r_920r_700r_0_0_0_0_0_1_0\n");
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--config-data", config.string()});
  if (HasFatalFailure()) return;
  auto isRandF = [&](const XWin& w) { return w.width >= 880 && w.width < 960 && w.height >= 240 && w.height < 320; };
  XWin window;
  ASSERT_TRUE(WaitForWindow(isRandF, window)) << x_.Describe() << AppErr();
  const int rowsX = window.x + 4, rowsY = window.y + 40, rowsW = window.width - 30, rowsH = window.height - 50;
  ASSERT_TRUE(XDriver::PollUntil([&] { return BrightCount(x_.Grab(rowsX, rowsY, rowsW, rowsH)) > 300; }, kDeadline))
      << "no lists" << AppErr() << Logs();
  Snap("risers-and-fallers-older", &window);
}

// Without the newer window's right "New" › "Risers & Fallers" opens the older window, whose
// numbered lines fill from the simulator's lists.
TEST_F(RoadTest, NewOpensTheOlderRisersAndFallersWindowWithoutTheNewerRight) {
  const fs::path config = OlderRandFConfig(root_, "config-randf-new.txt", "");
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--config-data", config.string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(montage), 0xFFFF00) > 200; }, kDeadline))
      << "no book";
  XWin window;
  OpenNew(frame, "Risers & Fallers",
          [](const XWin& w) { return w.width >= 530 && w.width < 600 && w.height >= 225 && w.height < 295; }, window);
  if (HasFatalFailure()) return;
  const int rowsX = window.x + 4, rowsY = window.y + 40, rowsW = window.width - 30, rowsH = window.height - 50;
  ASSERT_TRUE(XDriver::PollUntil([&] { return BrightCount(x_.Grab(rowsX, rowsY, rowsW, rowsH)) > 300; }, kDeadline))
      << "no lists" << AppErr() << Logs();
  Snap("risers-and-fallers-older-new", &window);
}
