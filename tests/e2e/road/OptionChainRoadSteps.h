// The option chain on the road: "New" opens it in no group, the trader types AAPL into it; the
// simulator's chain of AAPL arrives and the window shows the strikes about AAPL's price with
// their quotes. Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, OptionChainShowsTheSimulatorsChainAboutTheUnderlier) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;

  const std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Option Chain",
                            [&] { return Count(Logs(), "WINDOWS: Option Chain window created") > 0; }))
      << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 500 && w.height > 150; }, window))
      << x_.Describe();
  // AAPL typed into the symbol box at the header strip's left end (a click opens it for
  // typing): the first typing is taken. Six strikes about AAPL's price in the nearest
  // expiration show (the window's defaults). Typing again stays only as a guard, and says so.
  const auto shows = [&](const std::string& symbol) {
    return [&, symbol] { return Count(Logs(), "Option Chain " + symbol + " shows 6 strikes") > 0; };
  };
  ASSERT_TRUE(WaitUntilStill(window));
  x_.Click(window.x + 45, window.y + 27);
  x_.Type("AAPL");
  x_.Key("Return");
  if (!XDriver::PollUntil(shows("AAPL"), 20s)) {
    std::fprintf(stderr, "road: the option chain's symbol typed again\n");
    x_.Key("Escape");
    x_.Click(window.x + 45, window.y + 27);
    x_.Type("AAPL");
    x_.Key("Return");
    ASSERT_TRUE(XDriver::PollUntil(shows("AAPL"), kDeadline)) << Logs();
  }
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("option-chain", &window);
  // A click into a pane's rows, then letters and Return typed there: the letters go to the
  // symbol box, which takes the symbol, and its chain shows. Calls left, terms in the middle,
  // puts right.
  struct Pane {
    const char* name;
    int x;
    const char* symbol;
  };
  for (const Pane& pane : {Pane{"calls", window.width / 6, "MSFT"}, Pane{"term", window.width / 2, "IBM"},
                           Pane{"puts", window.width * 5 / 6, "GE"}}) {
    SCOPED_TRACE(pane.name);
    x_.Click(window.x + pane.x, window.y + window.height / 2);
    x_.Type(pane.symbol);
    x_.Key("Return");
    ASSERT_TRUE(XDriver::PollUntil(shows(pane.symbol), kDeadline))
        << pane.symbol << " typed into the " << pane.name << " pane\n"
        << Logs();
    ASSERT_TRUE(WaitUntilStill(window));
    Snap(std::string("option-chain-typed-in-") + pane.name, &window);
  }
  // Typed again at once, with no click between: the symbol box closed with Return gave the
  // focus back to the window, whose letters start the box again.
  const size_t before = Count(Logs(), "Option Chain AAPL shows 6 strikes");
  x_.Type("AAPL");
  x_.Key("Return");
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Option Chain AAPL shows 6 strikes") > before; }, kDeadline))
      << "AAPL typed after GE and Return, with no click\n"
      << Logs();
}

// Option time and sales beside the options quote window: the quote window publishes its
// option to the group, the time and sales window takes it and lists its prints.
TEST_F(RoadTest, OptionTimeAndSalesListsThePrintsOfTheGroupsOption) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Option Level 2",
                            [&] { return Count(Logs(), "WINDOWS: Option Level 2 window created") > 0; }))
      << Logs();
  const std::regex quoting("Option Level 2.*quoting (!AAPL/[0-9]{6}C[0-9.]+)");
  std::string option;
  ASSERT_TRUE(WaitForLogged(quoting, option)) << Logs();

  const std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Option Time & Sales",
                            [&] { return Count(Logs(), "WINDOWS: Option Time & Sales window created") > 0; }))
      << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 150; }, window))
      << x_.Describe();
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Option Time & Sales " + option + " shows") > 0; }, kDeadline))
      << Logs();
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("option-time-and-sales", &window);
}

// The most active options from "New": the simulator's list of the most active options.
TEST_F(RoadTest, OptionsMostActiveShowsTheSimulatorsList) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  const std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Options Most Active",
                            [&] { return Count(Logs(), "WINDOWS: Options Most Active window created") > 0; }))
      << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 150; }, window))
      << x_.Describe();
  ASSERT_TRUE(
      XDriver::PollUntil([&] { return Count(Logs(), "Options Most Active Most Active Options shows") > 0; }, kDeadline))
      << Logs();
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("options-most-active", &window);
}

// The demo configuration with an option chain (four strikes, on its own AAPL) and the most
// active underliers in the first page's layout.
fs::path ConfigWithOptionWindows(const fs::path& folder) {
  return DemoConfigWith(folder / "config-option-windows.txt",
                        "Detached0|2|Option Chain`20:V1:PRS:4,SYM:AAPL_20r_450r_1070r_660r_0_0_0_0_0_1_0\n"
                        "Detached0|3|Options Most Active`20:V1:WM:102_20r_680r_545r_980r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, ASavedLayoutOpensTheOptionChainAndTheMostActiveUnderliers) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--config-data", ConfigWithOptionWindows(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Option Chain AAPL shows 4 strikes") > 0; }, kDeadline))
      << Logs();
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return Count(Logs(), "Options Most Active Most Active Underliers shows") > 0; }, kDeadline))
      << Logs();
  XWin chain;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 450 && w.width == 1050; }, chain)) << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(chain));
  Snap("option-chain-from-layout", &chain);
  XWin active;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 680 && w.width == 525; }, active)) << x_.Describe();
  Snap("most-active-from-layout", &active);
}

// The complex order entry from "New": it follows the montage's group to AAPL, the simulator's
// chain of AAPL fills its lists, and the window draws its order terms and leg table.
TEST_F(RoadTest, ComplexOrderEntryOpensFromNewAndLoadsTheUnderliersChain) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  const std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Complex Options Order Entry",
                            [&] { return Count(Logs(), "WINDOWS: Complex Options Order Entry window created") > 0; }))
      << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 500 && w.height > 250; }, window))
      << x_.Describe();
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Complex Options Order Entry AAPL chain ready") > 0; },
                                 kDeadline))
      << Logs();
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("complex-order-entry", &window);
  // The first leg row's type list and the Strategies list open under their boxes (they
  // opened some 560 pixels away); the boxes are where the window logged them.
  struct Box {
    const char* name;
    const char* shot;
    int x = 0, y = 0;  // the box's middle, in the window
  } boxes[] = {{"Leg 1 Type", "leg type"}, {"Strategies", "strategies"}};
  for (Box& box : boxes) ASSERT_TRUE(ComplexOrderBox(box.name, box.x, box.y)) << box.name << "\n" << Logs();
  for (const auto& box : boxes) {
    const std::vector<Window> before = KnownWindows();
    XWin list;
    bool opened = false;
    for (auto until = road::Clock::now() + kDeadline; !opened && road::Clock::now() < until;) {
      x_.Click(window.x + box.x, window.y + box.y);
      opened = WaitForWindow([&](const XWin& w) { return !Among(before, w) && w.width > 20 && w.height > 20; }, list, 10s);
    }
    ASSERT_TRUE(opened) << box.name << "\n" << x_.Describe();
    Snap(std::string("complex-order-entry-") + box.shot, &list);
    EXPECT_LT(std::abs(list.x - (window.x + box.x)), 150) << box.name << " list at " << list.x << "," << list.y;
    EXPECT_LT(std::abs(list.y - (window.y + box.y)), 40) << box.name << " list at " << list.x << "," << list.y;
    // A click on the empty leg area closes it.
    bool closed = false;
    for (auto until = road::Clock::now() + kDeadline; !closed && road::Clock::now() < until;) {
      x_.Click(window.x + window.width / 2, window.y + window.height - 80);
      closed = XDriver::PollUntil([&] { return Gone(list); }, 5s);
    }
    EXPECT_TRUE(closed) << box.name;
  }
}

// The complex order entry from a saved layout: the window opens where the layout put it, in
// the montage's group, loads AAPL's chain, and draws with the saved background (dark blue).
fs::path ConfigWithComplexOrderEntry(const fs::path& folder) {
  return DemoConfigWith(folder / "config-complex-order-entry.txt",
                        "Detached0|2|Complex Options Order Entry`20:V1:BGC:4202496,LK:1_20r_450r_920r_900r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, ASavedLayoutOpensTheComplexOrderEntryWithItsSettings) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--config-data", ConfigWithComplexOrderEntry(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Complex Options Order Entry AAPL chain ready") > 0; },
                                 kDeadline))
      << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 450 && w.width == 900; }, window))
      << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("complex-order-entry-from-layout", &window);
  // The saved background, RGB(0, 32, 64), fills the window's empty part.
  const Shot shot = x_.GrabWindow(window);
  int x = 0, y = 0;
  EXPECT_TRUE(FindPixels(
      shot, 0.1, 0.6, 0.9, 0.9, [](uint32_t r, uint32_t g, uint32_t b) { return r == 0 && g == 32 && b == 64; }, x, y))
      << "the saved background is not drawn";
}
