// The Messages window on the road: "New" › "Messages" opens it, which makes the messages
// cache; its start-up notices show, and an order sent from the ticket adds its trading lines.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheMessagesWindowShowsTheNoticesAndAnOrdersLines) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  XWin window;
  OpenNew(frame, "Messages", [](const XWin& w) { return w.width >= 700 && w.height >= 200; }, window);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(window));
  const int rowsX = window.x + 4, rowsY = window.y + 40, rowsW = window.width - 8, rowsH = window.height - 50;
  const Shot before = x_.Grab(rowsX, rowsY, rowsW, rowsH);
  // The demo ticket's Go: the order's lines join the window's.
  XWin ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket)) << x_.Describe();
  ASSERT_GT(DemoTicketBuys(ticket), 0) << Logs() << AppErr();
  EXPECT_TRUE(WaitForChange(rowsX, rowsY, rowsW, rowsH, before)) << "no order lines";
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("messages", &window);
}
