// The demo trader's rights on the road: the trader holds what a trader of the system usually
// holds, so "New" offers the order entry window, list order entry, the extension runner and
// the news cast, and the order entry window opens from it; outside test mode it offers no
// developer window.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, NewOffersTheOrderEntryWindowsTheExtensionRunnerAndTheNewsCast) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  const std::string created = "WINDOWS: Order Entry 4 window created";
  const size_t opened = Count(Logs(), created);
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Order Entry", [&] { return Count(Logs(), created) > opened; }))
      << x_.Describe() << Logs();
  // The menu's items as the program placed them.
  const std::string logs = Logs();
  const size_t at = logs.rfind("MENU: Item Places:");
  ASSERT_NE(at, std::string::npos);
  const std::string line = logs.substr(at, logs.find('\n', at) - at);
  for (const char* item : {"Order Entry", "List Order Entry", "Gray Box", "News Cast"})
    EXPECT_NE(line.find(std::string(" ") + item + "="), std::string::npos) << item << ": " << line;
  Snap("new-order-entry");
  // Outside test mode the trader holds no HTML test right: neither "New" nor the window
  // palette (Alt+Insert) offers a developer window.
  const std::string places = "PALETTE: Button Places:";
  std::string palette;
  for (auto until = road::Clock::now() + kDeadline; palette.empty() && road::Clock::now() < until;) {
    const size_t before = Count(Logs(), places);
    x_.Key("Insert", {"Alt_L"});
    if (!XDriver::PollUntil([&] { return Count(Logs(), places) > before; }, 10s)) continue;
    const std::string all = Logs();
    const size_t at = all.rfind(places);
    palette = all.substr(at, all.find('\n', at) - at);
  }
  ASSERT_FALSE(palette.empty()) << Logs();
  EXPECT_NE(palette.find(" Quote2="), std::string::npos) << palette;
  for (const char* item : {"HtmlTest", "HtmlTestLoggedIn", "BrowserTest"}) {
    EXPECT_EQ(line.find(std::string(" ") + item + "="), std::string::npos) << item << ": " << line;
    EXPECT_EQ(palette.find(std::string(" ") + item + "="), std::string::npos) << item << ": " << palette;
  }
  x_.Key("Escape");
  EXPECT_TRUE(app_.Running()) << AppErr();
}
