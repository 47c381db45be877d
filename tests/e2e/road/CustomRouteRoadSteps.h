// A custom route on the road: the demo trader's Routes page holds the market ARCA with the
// route type DARK. The ticket offers DARK among its order types (just before "Smart", the
// list's last), takes ARCA as its one market when it is chosen, and Go sends the order to the
// executor with that market and the route type as its contra.
// Included by RoadTest.cpp inside its namespace, after the fixture.

fs::path ConfigWithCustomRoute(const fs::path& folder) {
  return DemoConfigWith(folder / "config-route.txt", "OEWRoute|ARCA,DARK|1\n");
}

TEST_F(RoadTest, AnOrderOnACustomRouteGoesWithItsMarketAndRouteType) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithCustomRoute(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitUntilStill(ticket));
  // The type field, under its "Type" label; it shows the chosen type.
  const int typeX = ticket.x + 8, typeY = ticket.y + 140, typeW = 90, typeH = 18;
  bool chosen = false;
  for (auto until = road::Clock::now() + kDeadline; !chosen && road::Clock::now() < until;) {
    const std::vector<Window> known = KnownWindows();
    const Shot type = x_.Grab(typeX, typeY, typeW, typeH);
    x_.Click(ticket.x + 45, ticket.y + 148);
    XWin list;
    if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 100; }, list, 10s)) continue;
    if (!WaitUntilStill(list)) break;
    // Scrolled to its end (a list taller than its room scrolls), the list's last row is its last
    // type, "Smart": the row above it is the route. Wheel notches go until one changes nothing.
    x_.MoveTo(list.x + list.width / 2, list.y + 5);
    for (Shot before = x_.GrabWindow(list);; before = x_.GrabWindow(list)) {
      x_.Wheel(-10);
      if (!XDriver::PollUntil([&] { return x_.GrabWindow(list).rgb != before.rgb; }, 10s)) break;
    }
    if (!WaitUntilStill(list)) break;
    // The pointer on the last row lights it: the lowest band of lines that changes is that row.
    const Shot unlit = x_.GrabWindow(list);
    x_.MoveTo(list.x + list.width / 2, list.y + list.height - 3);
    if (!WaitForChange(list.x, list.y, list.width, list.height, unlit)) {
      x_.Key("Escape");
      continue;
    }
    if (!WaitUntilStill(list)) break;
    const Shot lit = x_.GrabWindow(list);
    const auto lineChanged = [&](int y) {
      for (int x = 0; x < list.width; ++x)
        if (lit.At(x, y) != unlit.At(x, y)) return true;
      return false;
    };
    int bottom = list.height - 1;
    while (bottom > 0 && !lineChanged(bottom)) --bottom;
    int top = bottom;
    while (top > 0 && lineChanged(top - 1)) --top;
    const int row = bottom + 1 - top;
    Snap("ticket-types", &list);
    x_.Click(list.x + list.width / 2, list.y + top - row / 2);
    chosen = WaitForChange(typeX, typeY, typeW, typeH, type) && XDriver::PollUntil([&] { return Gone(list); }, 10s);
  }
  ASSERT_TRUE(chosen) << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(ticket));
  Snap("ticket-on-custom-route", &ticket);

  // Go, until the ticket has its group's symbol and the order goes out: ARCA, contra DARK.
  const std::regex routed("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +100B +[0-9.]+ARCADARK "), any("CreateOrder\\((?:demo|DEMO1)\\):");
  bool sent = false;
  for (auto until = road::Clock::now() + kDeadline; !sent && road::Clock::now() < until;) {
    x_.Click(ticket.x + 333, ticket.y + 198);  // Go
    sent = XDriver::PollUntil([&] { return std::regex_search(Logs(), any); }, 10s);
  }
  EXPECT_TRUE(sent) << Logs() << AppErr();
  EXPECT_TRUE(std::regex_search(Logs(), routed)) << Logs();
  // The executor takes it.
  const std::regex taken("Received\\(Executor (?:demo|DEMO1)\\):[^\n]* AAPL [^\n]*SENT +100B");
  EXPECT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), taken); }, kDeadline)) << Logs();
  EXPECT_TRUE(app_.Running()) << AppErr();
}
