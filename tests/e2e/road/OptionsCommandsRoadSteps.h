// The options quote window's "Commands" tab on the road: "Commands" of the window's menu
// opens the settings on it, listing the demo's option commands; a name typed into "Saved
// Commands" and Add join them, and OK sends the new command (its "/" dropped) with its
// hot-button entries to the simulator.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, OptionsQuoteCommandsTabStoresANewCommand) {
  StartSimAndSetInts(false, {"--config-row-log"});
  if (HasFatalFailure()) return;
  XWin frame, window;
  OpenOptionsQuoteWindow(frame, window);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("options-window", &window);

  // The window's menu: "Commands" stands third from its end (before "Hide Banner" and
  // "Close Window").
  XWin dialog;
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    const std::vector<Window> before = KnownWindows();
    x_.Click(window.x + window.width / 4, window.y + window.height / 2, 3);
    XWin menu;
    if (!WaitForWindow([&](const XWin& w) { return !Among(before, w) && w.height > 200; }, menu, 10s)) continue;
    if (bool closed = false; !WaitUntilStill(menu, &closed)) {
      if (closed) continue;
      break;
    }
    Snap("options-menu", &menu);
    x_.Click(menu.x + menu.width / 2, menu.y + menu.height - 58);
    shown = XDriver::PollUntil([&] { return Count(Logs(), kPagePlaces) > 0; }, 15s);
    if (!shown) x_.Key("Escape");
  }
  ASSERT_TRUE(shown) << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Settings"; }, dialog) && WaitUntilStill(dialog))
      << x_.Describe();
  // The page is in once its headings' green shows.
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(dialog), 0x809680) > 500; }, kDeadline));
  Snap("options-commands-tab", &dialog);

  // The name field: the white box at the top of the page's right column, the list below it;
  // "Add" below the field's left end.
  int fx = 0, fy = 0;
  const auto white = [](uint32_t r, uint32_t g, uint32_t b) { return r > 250 && g > 250 && b > 250; };
  ASSERT_TRUE(FindPixels(x_.GrabWindow(dialog), 0.69, 0.30, 0.95, 0.40, white, fx, fy));
  const double unit = dialog.width / 780.0;
  const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
  const std::regex stored("config-row demo\\|UserOptCommandStrings\\|Spread7\\|Spread7/S:");
  const int listX = dialog.x + fx - px(75), listY = dialog.y + fy + px(36), listW = px(150), listH = px(80);
  const Shot list = x_.Grab(listX, listY, listW, listH);
  bool added = false;
  for (auto until = road::Clock::now() + kDeadline; !added && road::Clock::now() < until;) {
    // The field shows its caret once it has the keys.
    const int fieldX = dialog.x + fx - px(75), fieldY = dialog.y + fy - px(6), fieldW = px(150), fieldH = px(12);
    const Shot field = x_.Grab(fieldX, fieldY, fieldW, fieldH);
    x_.Click(dialog.x + fx, dialog.y + fy);
    XDriver::PollUntil([&] { return x_.Grab(fieldX, fieldY, fieldW, fieldH).rgb != field.rgb; }, 10s);
    x_.Key("a", {"Control_L"});
    x_.Type("Spread/7");
    x_.Click(dialog.x + fx - px(66), dialog.y + fy + px(20));
    added = XDriver::PollUntil([&] { return x_.Grab(listX, listY, listW, listH).rgb != list.rgb; }, 10s);
  }
  EXPECT_TRUE(added) << "the new command never joined the list";
  Snap("options-commands-added", &dialog);
  // OK: the command is stored, its name without the "/".
  x_.Click(dialog.x + dialog.width - px(125), dialog.y + dialog.height - px(16));
  EXPECT_TRUE(XDriver::PollUntil([&] { return std::regex_search(SimOut(), stored); }, kDeadline)) << SimOut();
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return SimOut().find("config-row demo|OpLvl2HotBtnVisNames|Buy Ask~Buy Ask,Sell Bid~Sell Bid,Spread7~Spread7") !=
                   std::string::npos; },
      kDeadline))
      << SimOut();
  EXPECT_TRUE(app_.Running()) << AppErr();
}
