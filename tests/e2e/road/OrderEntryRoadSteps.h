// The order ticket's settings on the road: "Settings" from the demo ticket's menu opens the
// settings on the window with its ticket pages after the window's own; the Command page shows
// its policy rows and the Markets page its list; Cancel closes the dialog.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheTicketsSettingsShowItsPolicyPages) {
  StartSimAndSetInts();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitUntilStill(ticket));
  XWin dialog;
  ASSERT_TRUE(OpenWindowSettings(ticket, dialog)) << x_.Describe() << Logs();
  Snap("ticket-settings", &dialog);
  const std::string logs = Logs();
  const size_t at = logs.rfind(kPagePlaces);
  const std::string line = logs.substr(at, logs.find('\n', at) - at);
  for (const char* page : {"Style", "Quotes", "Mouse", "Login", "Command", "Markets", "Routes"})
    EXPECT_NE(line.find(std::string(" ") + page + "="), std::string::npos) << page << ": " << line;
  EXPECT_EQ(line.find(" Sent="), std::string::npos) << "the after-order page is the popup's";
  for (const char* page : {"Command", "Markets"}) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex(std::string(" ") + page + "=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);")))
        << line;
    const Shot before = x_.GrabWindow(dialog);
    x_.Click(dialog.x + std::stoi(m[1]) + std::stoi(m[3]) / 2, dialog.y + std::stoi(m[2]) + std::stoi(m[4]) / 2);
    ASSERT_TRUE(WaitForChange(dialog.x, dialog.y, dialog.width, dialog.height, before)) << page;
    ASSERT_TRUE(WaitUntilStill(dialog)) << page;
    Snap(std::string("ticket-settings-") + page, &dialog);
  }
  // The Command page drew its rows' labels (white) on the page colour.
  EXPECT_GT(WhiteCount(x_.GrabWindow(dialog)), 200);
  x_.Key("Escape");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(dialog); }, kDeadline));
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// The grid ticket ("Order Entry 2") from a saved layout, in the montage's group: it shows its
// ticket (a black window once) and its Go sends the order.
fs::path ConfigWithGridTicket(const fs::path& folder) {
  return DemoConfigWith(folder / "config-grid-ticket.txt",
                        "Detached0|2|Order Entry 2`20:V1:LK:1_20r_450r_420r_650r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, TheGridTicketShowsItsTicketAndGoSends) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithGridTicket(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin montage, ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 400 && w.height == 200; }, ticket))
      << x_.Describe() << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  // Go: the green button at the foot, once the ticket has drawn it.
  int x = 0, y = 0;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return FindPixels(x_.GrabWindow(ticket), 0, 0.75, 1, 1, [](uint32_t r, uint32_t g, uint32_t b) {
                      return g > 150 && r < 80 && b < 80;
                    }, x, y); },
      kDeadline))
      << "no Go button";
  ASSERT_TRUE(WaitUntilStill(ticket));
  Snap("grid-ticket", &ticket);
  // Its fields are drawn: bright text in the rows above Go.
  EXPECT_GT(BrightCount(x_.Grab(ticket.x + 20, ticket.y + 30, ticket.width - 40, ticket.height / 2)), 100);
  const std::regex sent("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +100B");
  bool went = false;
  for (auto until = road::Clock::now() + kDeadline; !went && road::Clock::now() < until;) {
    x_.Click(ticket.x + x, ticket.y + y);
    went = XDriver::PollUntil([&] { return std::regex_search(Logs(), sent); }, 10s);
  }
  EXPECT_TRUE(went) << Logs();
}
