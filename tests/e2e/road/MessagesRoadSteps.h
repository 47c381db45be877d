// The Messages window on the road: "New" › "Messages" opens it, which makes the messages
// cache; its start-up notices show, and an order sent from the ticket adds its trading lines.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheMessagesWindowShowsTheNoticesAndAnOrdersLines) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  const std::vector<Window> known = KnownWindows();
  auto isMessages = [&](const XWin& w) { return !Among(known, w) && w.width >= 700 && w.height >= 200; };
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Messages", [&] {
    for (auto& w : x_.Windows())
      if (isMessages(w)) return true;
    return false;
  })) << x_.Describe() << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow(isMessages, window)) << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(window));
  const int rowsX = window.x + 4, rowsY = window.y + 40, rowsW = window.width - 8, rowsH = window.height - 50;
  const Shot before = x_.Grab(rowsX, rowsY, rowsW, rowsH);
  // The demo ticket's Go: the order's lines join the window's.
  XWin ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket)) << x_.Describe();
  const std::regex sent("CreateOrder\\(demo\\):[^\n]* AAPL +100B");
  auto orders = [&] {
    const std::string logs = Logs();
    return std::distance(std::sregex_iterator(logs.begin(), logs.end(), sent), std::sregex_iterator());
  };
  bool went = false;
  for (auto until = road::Clock::now() + kDeadline; !went && road::Clock::now() < until;) {
    x_.Click(ticket.x + 333, ticket.y + 198);  // Go
    went = XDriver::PollUntil([&] { return orders() > 0; }, 10s);
  }
  ASSERT_TRUE(went) << Logs() << AppErr();
  EXPECT_TRUE(WaitForChange(rowsX, rowsY, rowsW, rowsH, before)) << "no order lines";
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("messages", &window);
}
