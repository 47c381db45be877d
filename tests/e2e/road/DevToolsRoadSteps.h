// The developer windows on the road: the demo trader works in test mode with the game's
// right; the window palette (Alt+Insert) offers the trace window and the game, both open and
// draw, and the trace window lists the executor link's messages (its default connection).
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, ThePaletteOpensTheTraceWindowAndTheGameInTestMode) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  const std::string places = "PALETTE: Button Places:";
  for (const char* type : {"Trace", "Tetris"}) {
    const std::vector<Window> known = KnownWindows();
    auto isNew = [&](const XWin& w) { return !Among(known, w) && w.width > 150 && w.height > 150; };
    bool opened = false;
    for (auto until = road::Clock::now() + kDeadline; !opened && road::Clock::now() < until;) {
      const size_t before = Count(Logs(), places);
      x_.Key("Insert", {"Alt_L"});
      if (!XDriver::PollUntil([&] { return Count(Logs(), places) > before; }, 10s)) continue;
      const std::string logs = Logs();
      const size_t at = logs.rfind(places);
      const std::string line = logs.substr(at, logs.find('\n', at) - at);
      const std::string key = std::string(" ") + type + "=";
      const size_t item = line.find(key);
      ASSERT_NE(item, std::string::npos) << type << " not on the palette: " << line;
      int x = 0, y = 0, w = 0, h = 0;
      ASSERT_EQ(std::sscanf(line.c_str() + item + key.size(), "%d,%d,%d,%d", &x, &y, &w, &h), 4) << line;
      XWin palette;
      ASSERT_TRUE(WaitForWindow([&](const XWin& p) { return x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height; },
                                palette, 10s));
      ASSERT_TRUE(WaitUntilStill(palette));
      Snap(std::string("palette-") + type, &palette);
      x_.Click(x + w / 2, y + h / 2);
      opened = XDriver::PollUntil([&] {
        for (auto& win : x_.Windows())
          if (isNew(win)) return true;
        return false;
      }, 15s);
    }
    ASSERT_TRUE(opened) << type << x_.Describe() << Logs();
    XWin window;
    ASSERT_TRUE(WaitForWindow(isNew, window)) << type;
    ASSERT_TRUE(WaitUntilStill(window)) << type;
    Snap(std::string("devtools-") + type, &window);
  }
}
