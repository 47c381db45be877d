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
  // Outside test mode the trader holds no HTML test right: no developer window is offered.
  for (const char* item : {"HtmlTest", "HtmlTestLoggedIn", "BrowserTest"})
    EXPECT_EQ(line.find(std::string(" ") + item + "="), std::string::npos) << item << ": " << line;
  Snap("new-order-entry");
  EXPECT_TRUE(app_.Running()) << AppErr();
}
