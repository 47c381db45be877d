// The hot button bar on the road: a saved layout holds a bar beside the demo montage, in its
// group, with one button for a tier-size buy at the offer through ARCA. A click on the button
// runs the command for the montage's symbol; the executor fills the order at the offer and the
// montage's position line shows it.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the bar added to the first page's layout.
fs::path ConfigWithHotButtonBar(const fs::path& folder) {
  return DemoConfigWith(folder / "config-hotbuttons.txt",
                        "Detached0|2|HotButtons`20:V1:LI:0,CN:ARCABuyFull,DN:Buy ARCA,COLORS:16711680,FONTCOLORS:16777215"
                        "_960r_120r_1260r_220r_0_0_0_0_0_1_0\n");
}

// Pixels of the button's blue face (shaded: near, not equal), and their middle.
bool FindBlueFace(const Shot& s, int& x, int& y) {
  long sx = 0, sy = 0, n = 0;
  for (int j = 0; j < s.height; ++j)
    for (int i = 0; i < s.width; ++i) {
      const uint32_t c = s.At(i, j);
      if ((c & 0xFF) > 150 && ((c >> 8) & 0xFF) < 90 && (c >> 16) < 90) {
        sx += i;
        sy += j;
        ++n;
      }
    }
  if (n < 100) return false;
  x = static_cast<int>(sx / n);
  y = static_cast<int>(sy / n);
  return true;
}

TEST_F(RoadTest, HotButtonRunsItsOrderForTheMontagesSymbol) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithHotButtonBar(root_).string()}, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin montage, bar;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 300 && w.height == 100; }, bar))
      << x_.Describe() << Logs();
  // The book is in, so the offer the button buys at is known.
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  int x = 0, y = 0;
  ASSERT_TRUE(XDriver::PollUntil([&] { return FindBlueFace(x_.GrabWindow(bar), x, y); }, kDeadline))
      << "no button on the bar";
  Snap("hot-button-bar");
  // The position line (white text between the symbol and the badges) before the fill.
  const int lineX = montage.x + 80, lineW = montage.width - 140, lineH = 38;
  const int whiteBefore = WhiteCount(x_.Grab(lineX, montage.y, lineW, lineH));
  x_.Click(bar.x + x, bar.y + y);
  // A tier's worth (the demo default, 100) at the offer; the simulated executor fills it.
  const std::regex ran("COMMAND HotButton:ARCABuyFull .* AAPL\r?\n");
  const std::regex executed("Received\\(Executor (?:demo|DEMO1)\\):.*AAPL +100B +22\\.26.*EXECUTED");
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string logs = Logs();
        return std::regex_search(logs, ran) && std::regex_search(logs, executed);
      },
      kDeadline))
      << Logs() << AppErr();
  EXPECT_EQ(Logs().find("ORDER BLOCKED"), std::string::npos) << Logs();
  const bool shown = XDriver::PollUntil(
      [&] { return WhiteCount(x_.Grab(lineX, montage.y, lineW, lineH)) > whiteBefore + 30; }, kDeadline);
  Snap("hot-button-filled");
  EXPECT_TRUE(shown) << "the position line stayed as it was";
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// "New" › "Hot Buttons" makes an empty bar; its context menu's "Rearrange" opens the settings
// dialog on the bar's "Buttons" page; the program's stop does not wait for the dialog.
TEST_F(RoadTest, HotButtonsOpenFromNewAndTheirMenuOpensTheButtonsPage) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  XWin bar;
  OpenNew(frame, "Hot Buttons", [](const XWin& w) { return w.width > 50 && w.height > 50 && w.height < 400; }, bar);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(bar));
  Snap("new-hot-button-bar", &bar);
  // The bar's menu (a right click inside it), then "Rearrange", its second item.
  const std::string opened = "CONFIG DLG: Windows Tab Opened";
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    const std::vector<Window> before = KnownWindows();
    x_.Click(bar.x + bar.width / 2, bar.y + bar.height / 2, 3);
    XWin menu;
    if (!WaitForWindow([&](const XWin& w) { return !Among(before, w) && w.height > 30 && w.height < 600; }, menu, 10s))
      continue;
    if (bool closed = false; !WaitUntilStill(menu, &closed)) {
      if (closed) continue;
      break;
    }
    Snap("hot-button-menu", &menu);
    x_.Click(menu.x + menu.width / 2, menu.y + 27);
    shown = XDriver::PollUntil([&] { return Logs().find(opened) != std::string::npos; }, 15s);
    if (!shown) x_.Key("Escape");
  }
  ASSERT_TRUE(shown) << Logs();
  XWin dialog;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Settings"; }, dialog)) << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("hot-button-settings", &dialog);
  // The bar's own page: its command lists are the Buttons page's (the command list box's rows).
  const Shot s = x_.GrabWindow(dialog);
  EXPECT_GT(ColourCount(s, 0xA8C6AD) + ColourCount(s, 0x9CB9A1), 2000) << "no command lists on the page";
  // The orderly stop ends the open dialog too.
  app_.Signal(SIGTERM);
  EXPECT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline)) << "the program did not stop";
  EXPECT_EQ(app_.Code(), 0) << AppErr();
}
