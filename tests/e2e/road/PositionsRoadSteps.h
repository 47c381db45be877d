// The positions window on the road: a saved layout holds one beside the demo montage, grouped
// by account with the account's sum. A key over the montage buys 100 at the ask, the fill
// makes the position's row; its row menu's closeout, confirmed, sends the closing sell.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with a positions window, a buying key and the closeout right.
fs::path ConfigWithPositionsWindow(const fs::path& folder) {
  return DemoConfigWith(folder / "config-positions.txt",
                        "UserCommands|BuyAtAsk|Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/100,TIF:90\n"
                        "CommandMap|7471104|BuyAtAsk\n"  // F3
                        "UserRightsPositionsOrderEntry|1\n"
                        "Detached0|2|Positions3`20:V1:COLS:SYMBOL'Symbol'72r'0'0/POSITION'Position'75r'1'0/PRICE'Price'80r'1'0/"
                        "MARKEDPNL'Marked'100r'1'0/ACCOUNTID'Account'80r'1'0,SUMF:1,SSA:0_20r_440r_660r_740r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, ThePositionsWindowShowsAFilledPositionAndClosesItOut) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithPositionsWindow(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin montage, positions;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 640 && w.height == 300; }, positions))
      << x_.Describe() << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  ASSERT_TRUE(WaitUntilStill(positions));
  // The rows' band: below the caption and the header; the account's divider comes first.
  const int rowsTop = positions.y + 34;
  const int empty = BrightCount(x_.Grab(positions.x + 4, rowsTop, positions.width - 30, 60));

  // F3 over the montage: 100 at the ask plus a cent, filled at the simulated executor.
  x_.Click(montage.x + montage.width / 2, montage.y + montage.height - 40);
  x_.Key("F3");
  const std::regex bought("Received\\(Executor (?:demo|DEMO1)\\): .*AAPL .*SENT +100B");
  std::string logs;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        logs = Logs();
        return std::regex_search(logs, bought) && logs.find("EXECUTED") != std::string::npos;
      },
      kDeadline))
      << Logs() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return BrightCount(x_.Grab(positions.x + 4, rowsTop, positions.width - 30, 60)) > empty + 200; },
      kDeadline))
      << "no rows for the position";
  Snap("positions-filled");

  // The position's row menu: "Closeout AAPL", its one entry "100% = 100", then Yes.
  const int rowY = rowsTop + 26;
  const std::vector<Window> known = KnownWindows();
  x_.Click(positions.x + 60, rowY, 3);
  XWin menu;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 200; }, menu))
      << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(menu));
  Snap("positions-menu");
  // "SYMBOL: AAPL" is disabled: Down reaches "Phantom Shares", "Hide Position", "Closeout AAPL".
  for (int i = 0; i < 3; ++i) x_.Key("Down");
  x_.Key("Right");
  x_.Key("Return");
  XWin question;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 300 && w.height == 180; }, question))
      << x_.Describe() << Logs();
  Snap("positions-closeout-question");
  x_.Key("Return");
  const std::regex closing("Received\\(Executor (?:demo|DEMO1)\\): .*AAPL .*SENT +100S");
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        logs = Logs();
        return logs.find("Closeout Position: AAPL 100%") != std::string::npos && std::regex_search(logs, closing);
      },
      kDeadline))
      << Logs() << AppErr();
  Snap("positions-closed-out");
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// "New" › "Positions" opens the window with its standard columns: captions across the whole
// header (a new window once came with none, an empty grey band); "Orders" and "Requirements"
// open from "New" too.
TEST_F(RoadTest, NewOpensThePositionsWindowWithItsColumnsAndTheOrdersAndExecutions) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  XWin positions;
  OpenNew(frame, "Positions", [](const XWin& w) { return w.width > 300 && w.height > 100; }, positions);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(positions));
  Snap("new-positions", &positions);
  // The header row, under the caption: text in each eighth of it but the last.
  const int slices = 8, sliceWidth = (positions.width - 20) / slices;
  int withText = 0;
  for (int i = 0; i < slices; ++i)
    withText += BrightCount(x_.Grab(positions.x + 4 + i * sliceWidth, positions.y + 15, sliceWidth, 15)) > 10;
  EXPECT_GE(withText, slices - 1) << "captions in " << withText << " of " << slices << " parts of the header";
  for (const char* item : {"Orders", "Requirements"}) {
    XWin window;
    OpenNew(frame, item, [](const XWin& w) { return w.width > 300 && w.height > 100; }, window);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntilStill(window)) << item;
    Snap(std::string("new-") + item, &window);
  }
  EXPECT_TRUE(app_.Running()) << AppErr();
}
