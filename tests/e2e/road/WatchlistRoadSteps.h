// The watchlist windows on the road: a saved layout holds the demo montage and two watchlist
// windows over the moving market, one on the demo user's "Demo" list (a divider, four
// stocks of which one carries order terms, a divider and two indexes, one of them a charged
// index the demo user may not see) with trade highlights and the order columns, and one on
// "Movers". Both fill from the simulated quote server; a symbol typed into the first window's
// entry box becomes a new line and its list is stored at the configuration server.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the two watchlist windows on the first page.
fs::path ConfigWithWatchlists(const fs::path& folder) {
  // The window record's fields are joined by "_": one inside the settings is written as its escape.
  std::string columns;
  for (char c : std::string("SYMBOL'Symbol'70r'1'0/LAST_TRADE_PRICE'Last'60r'1'0/CHANGE'Change'55r'1'0/"
                            "ORDER_PRICE'Order Price'85r'1'0/ORDER_SIZE'Size'45r'1'0/ORDER_SIDE'Side'40r'1'0"))
    columns += c == '_' ? std::string("\\5F") : std::string(1, c);
  return DemoConfigWith(folder / "config-watchlists.txt",
                        "Detached0|2|Watchlist`20:V1:WL:Demo,HLT:1,HLTDUR:5,COLS:" + columns +
                            "_20r_450r_560r_730r_0_0_0_0_0_1_0\n"
                            "Detached0|3|Watchlist`20:V1:WL:Movers_600r_450r_1100r_700r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, WatchlistsStreamTheDemoListsAndStoreATypedSymbol) {
  StartSimAndSetInts(false, {"--config-data", ConfigWithWatchlists(root_).string(), "--config-row-log"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin demo, movers;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 540 && w.height == 280; }, demo))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 500 && w.height == 250; }, movers))
      << x_.Describe() << Logs();
  // Both fill from the market: the net changes are drawn in green or red (smoothed text).
  const auto filled = [&](const XWin& w) {
    Shot s = x_.GrabWindow(w);
    int n = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const uint32_t c = s.At(x, y);
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        n += (g > 180 && r < 120 && b < 120) || (r > 180 && g < 120 && b < 120);
      }
    return n > 100;
  };
  EXPECT_TRUE(XDriver::PollUntil([&] { return filled(demo) && filled(movers); }, kDeadline)) << Logs();
  Snap("watchlists");
  // The entry box sits in the symbol column's header: a typed symbol joins the list, which
  // goes to the configuration server whole.
  // A click may only bring the window forward and the keys then go elsewhere: the symbol is
  // typed again until it reaches the box (a second GE in its section would not be added).
  const std::regex stored("config-row demo\\|Watchlists\\|Demo\\|Demo,Tech:0:0/AAPL/MSFT:1:1:0\\.05:0\\.00:100:1/IBM/"
                          "XYZ/Indexes:0:0/\\.SPX/\\.COMPX/GE\n");
  bool typed = false;
  for (int attempt = 0; attempt < 5 && !typed; ++attempt) {
    x_.Click(demo.x + 30, demo.y + 22);
    x_.Type("GE");
    x_.Key("Return");
    typed = XDriver::PollUntil([&] { return std::regex_search(SimOut(), stored); }, std::chrono::seconds(5));
  }
  EXPECT_TRUE(typed) << SimOut() << Logs();
  Snap("watchlist-demo", &demo);
  Snap("watchlists-after");
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// A watchlist window's own focus key: "Settings" from its menu opens the settings on the
// window, its "FocusWnd Key" page puts F8 on the window's focus command, OK stores the key
// map, and F8 pressed over the montage brings the watchlist forward with the keyboard focus.
TEST_F(RoadTest, AWatchlistsFocusKeySetOnItsPageFocusesIt) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithWatchlists(root_).string(), "--config-row-log"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin montage, demo;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 540 && w.height == 280; }, demo))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitUntilStill(demo));
  XWin dialog;
  ASSERT_TRUE(OpenWindowSettings(demo, dialog)) << x_.Describe() << Logs();
  Snap("watchlist-settings", &dialog);
  {
    const std::string logs = Logs();
    const size_t at = logs.rfind(kPagePlaces);
    const std::string line = logs.substr(at, logs.find('\n', at) - at);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex(" FocusWnd Key=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);")))
        << line;
    x_.Click(dialog.x + std::stoi(m[1]) + std::stoi(m[3]) / 2, dialog.y + std::stoi(m[2]) + std::stoi(m[4]) / 2);
  }
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("watchlist-focus-key-page", &dialog);
  // F8 typed over the key list brings its row to the top and selects it; "Select Key" maps it
  // (a key mapped already is asked about first: Return answers OK).
  const double unit = dialog.width / 780.0;
  const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
  const double down = PageDown(dialog);  // more rows of tabs put the page lower
  const Shot status = x_.Grab(dialog.x + px(275), dialog.y + px(122 + down), px(300), px(20));
  bool mapped = false;
  for (auto until = road::Clock::now() + kDeadline; !mapped && road::Clock::now() < until;) {
    x_.Click(dialog.x + px(120), dialog.y + px(77 + down));
    x_.Key("F8");
    const std::vector<Window> known = KnownWindows();
    x_.Click(dialog.x + px(305), dialog.y + px(92 + down));
    mapped = XDriver::PollUntil(
        [&] {
          for (auto& w : x_.Windows())
            if (!Among(known, w) && w.width > 200 && w.height > 60 && w.height < 300) {
              x_.Key("Return");
              return false;
            }
          return x_.Grab(dialog.x + px(275), dialog.y + px(122 + down), px(300), px(20)).rgb != status.rgb;
        },
        10s);
  }
  Snap("watchlist-focus-key-mapped", &dialog);
  ASSERT_TRUE(mapped) << "the status text stayed as it was";
  // OK, 5 units in from the bottom right corner, left of Cancel: the key map goes to the server.
  x_.Click(dialog.x + dialog.width - px(5) - px(95), dialog.y + dialog.height - px(5) - px(8));
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(SimOut(), std::regex("config-row demo\\|CommandMap\\|")); },
                                 kDeadline))
      << SimOut();
  // F8 over the montage: the command runs and the watchlist takes the focus.
  const std::regex ran("COMMAND Keystroke:<F8> [^\n]*FocusWnd");
  bool focused = false;
  for (auto until = road::Clock::now() + kDeadline; !focused && road::Clock::now() < until;) {
    x_.Click(montage.x + 40, montage.y + 5);
    if (!XDriver::PollUntil([&] { return x_.FocusedTop() == montage.id; }, 10s)) continue;
    x_.Key("F8");
    focused = XDriver::PollUntil([&] { return std::regex_search(Logs(), ran) && x_.FocusedTop() == demo.id; }, 10s);
  }
  Snap("watchlist-focused");
  EXPECT_TRUE(focused) << Logs();
}

// The window's "Watchlist" settings page: "New" beside the name the page shows makes the
// next free list name, and OK stores the new list at the configuration server and puts the
// window on it: the window's record names the list when the layout is stored.
TEST_F(RoadTest, TheWatchlistPagesNewListIsStoredAndShownByTheWindow) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithWatchlists(root_).string(), "--config-row-log"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin demo;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 540 && w.height == 280; }, demo))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitUntilStill(demo));
  XWin dialog;
  ASSERT_TRUE(OpenWindowSettings(demo, dialog)) << x_.Describe() << Logs();
  const double unit = dialog.width / 780.0;
  const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
  const double down = PageDown(dialog);
  // The settings of one watchlist window open on its "Watchlist" page; the list chooser
  // changes from "Demo" to "Demo 1" once "New" took the click.
  const auto chooser = [&] { return x_.Grab(dialog.x + px(40), dialog.y + px(88 + down), px(180), px(18)).rgb; };
  const auto before = chooser();
  bool made = false;
  for (auto until = road::Clock::now() + kDeadline; !made && road::Clock::now() < until;) {
    x_.Click(dialog.x + px(247), dialog.y + px(125 + down));
    made = XDriver::PollUntil([&] { return chooser() != before; }, 5s);
  }
  Snap("watchlist-page-new", &dialog);
  ASSERT_TRUE(made) << "the chooser stayed as it was";
  x_.Click(dialog.x + dialog.width - px(5) - px(95), dialog.y + dialog.height - px(5) - px(8));
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return std::regex_search(SimOut(), std::regex("config-row demo\\|Watchlists\\|Demo 1\\|Demo 1,")); },
      kDeadline))
      << SimOut();
  ASSERT_TRUE(app_.Running()) << AppErr();
  // The window's record goes to the server with the layout, which the orderly stop stores
  // (an earlier store, as the login's, may come before the OK).
  app_.Signal(SIGTERM);
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline));
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  const std::regex record("config-row demo\\|Detached0\\|[0-9]+\\|Watchlist`[^\n]*,WL:Demo 1_");
  EXPECT_TRUE(XDriver::PollUntil([&] { return std::regex_search(SimOut(), record); }, kDeadline))
      << "the window's record names the new list\n"
      << SimOut();
}
