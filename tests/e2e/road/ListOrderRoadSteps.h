// The list order entry window on the road: a saved layout holds a list order entry window on
// the demo user's "Demo" list; Go sends the list's order lines to the simulated executor (the
// line of MSFT carries its order terms: buy 100 at the bid plus 0.05; lines without a size
// send nothing), without the batch's confirmation. The window's settings open on its
// Commands page, where a command saved under a typed name reaches the configuration server.
// Included by RoadTest.cpp inside its namespace, after the fixture.

fs::path ConfigWithListOrderEntry(const fs::path& folder) {
  return DemoConfigWith(folder / "config-loe.txt",
                        "UserRightsListOrderEntry|1\n"
                        "LOEConfirm|0\n"
                        "Detached0|2|List Order Entry`20:V1:WL:Demo_20r_450r_820r_750r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, ListOrderEntrySendsTheListsOrderLinesOnGo) {
  StartSimAndSetInts(false, {"--config-data", ConfigWithListOrderEntry(root_).string(), "--config-row-log"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin loe;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 800 && w.height == 300; }, loe))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitUntilStill(loe));
  Snap("list-order-entry", &loe);
  // Go is the panel's last button, where the program's debug log says it is.
  const std::regex sent("Received\\(Executor (?:demo|DEMO1)\\): +([0-9]+) .*MSFT .*SENT +100B");
  const std::string place = "LOE Wnd: Go at ";
  ASSERT_TRUE(XDriver::PollUntil([&] { return Logs().find(place) != std::string::npos; }, kDeadline)) << Logs();
  int x = 0, y = 0, w = 0, h = 0;
  {
    const std::string logs = Logs();
    ASSERT_EQ(std::sscanf(logs.c_str() + logs.rfind(place) + place.size(), "%d,%d,%d,%d", &x, &y, &w, &h), 4);
  }
  const int goX = x + w / 2, goY = y + h / 2;
  bool went = false;
  for (int attempt = 0; attempt < 3 && !went; ++attempt) {
    x_.Click(goX, goY);
    went = XDriver::PollUntil([&] { return std::regex_search(Logs(), sent); }, std::chrono::seconds(10));
  }
  EXPECT_TRUE(went) << Logs() << AppErr();
  Snap("list-order-entry-sent", &loe);
  // "Settings" from the window's menu opens on the window's Commands page.
  XWin dialog;
  ASSERT_TRUE(OpenWindowSettings(loe, dialog)) << x_.Describe() << Logs();
  Snap("list-order-entry-commands", &dialog);
  // A name typed into "Saved Commands" and Add: the page's command is stored under it.
  const double unit = dialog.width / 780.0;
  const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
  const double down = PageDown(dialog);  // more rows of tabs put the page lower
  const std::regex stored("config-row demo\\|LOECommands\\|Sell Ask\\|");
  const int listX = dialog.x + px(522), listY = dialog.y + px(170 + down), listW = px(150), listH = px(30);
  // The page paints after the dialog's frame: its white "Saved Commands" list shows it has.
  ASSERT_TRUE(XDriver::PollUntil([&] { return WhiteCount(x_.Grab(listX, listY, listW, listH)) > listW * listH / 2; },
                                 kDeadline));
  const Shot list = x_.Grab(listX, listY, listW, listH);
  bool added = false;
  for (auto until = road::Clock::now() + kDeadline; !added && road::Clock::now() < until;) {
    // The field shows its caret once it has the keys.
    const int fieldX = dialog.x + px(522), fieldY = dialog.y + px(97 + down), fieldW = px(150), fieldH = px(15);
    const Shot field = x_.Grab(fieldX, fieldY, fieldW, fieldH);
    x_.Click(dialog.x + px(600), dialog.y + px(104 + down));
    // Keys typed without the caret go to the dialog's focus: a space there can press OK.
    if (!XDriver::PollUntil([&] { return x_.Grab(fieldX, fieldY, fieldW, fieldH).rgb != field.rgb; }, 10s)) continue;
    x_.Key("a", {"Control_L"});
    x_.Type("Sell Ask");
    x_.Click(dialog.x + px(536), dialog.y + px(121 + down));
    added = XDriver::PollUntil([&] { return std::regex_search(SimOut(), stored); }, 10s);
  }
  EXPECT_TRUE(added) << SimOut();
  // The new name joins the list below "Buy Bid".
  EXPECT_TRUE(WaitForChange(listX, listY, listW, listH, list));
  Snap("list-order-entry-command-added", &dialog);
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// "New" › "List Order Entry" at its own size: its panel lies inside the window, Size, TIF and
// Go included (they once ran past its right edge).
TEST_F(RoadTest, ListOrderEntryFromNewKeepsItsPanelInsideTheWindow) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  XWin loe;
  OpenNew(frame, "List Order Entry", [](const XWin& w) { return w.width > 200 && w.height > 100; }, loe);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(loe));
  Snap("new-list-order-entry", &loe);
  // The panel's rows, under the caption: nothing drawn in the three pixels inside the right
  // border, and the labels' text in the right half (TIF and Size are there).
  const int panelTop = loe.y + 18, panelHeight = std::min(140, loe.height - 40);
  const Shot edge = x_.Grab(loe.x + loe.width - 8, panelTop, 3, panelHeight);
  int drawn = 0;
  for (int y = 0; y < edge.height; ++y)
    for (int x = 0; x < edge.width; ++x) drawn += (edge.At(x, y) & 0xFFFFFF) > 0x303030 ? 1 : 0;
  EXPECT_LT(drawn, 5) << "the panel runs into the right edge";
  EXPECT_GT(BrightCount(x_.Grab(loe.x + loe.width / 2, panelTop, loe.width / 2 - 10, panelHeight)), 50);
}
