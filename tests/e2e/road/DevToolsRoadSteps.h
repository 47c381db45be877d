// The developer windows on the road: the simulator gives the demo trader test mode and the
// game's right (--test-mode); the window palette (Alt+Insert) offers the trace window and the game, both open and
// draw; Shift+Ctrl+Alt+F1 opens the subscriptions dialog with its tree, Escape closes it.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheDeveloperWindowsOpenForTheDemoTraderInTestMode) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, true, {"--test-mode"});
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
  // The subscriptions dialog: modal, its tree filled from the maps' threads.
  auto isDialog = [&](const XWin& w) { return w.name == "Subscriptions"; };
  XWin dialog;
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    x_.Key("F1", {"Shift_L", "Control_L", "Alt_L"});  // the game window has the focus
    shown = WaitForWindow(isDialog, dialog, 10s);
  }
  ASSERT_TRUE(shown) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("subscriptions-dialog", &dialog);
  // Escape closes it once the dialog has the keyboard (a click on its tree gives it).
  auto gone = [&] { return Gone(dialog); };
  bool closed = false;
  for (auto until = road::Clock::now() + kDeadline; !closed && road::Clock::now() < until;) {
    x_.Click(dialog.x + dialog.width / 2, dialog.y + 40);
    x_.Key("Escape");
    closed = XDriver::PollUntil(gone, 5s);
  }
  EXPECT_TRUE(closed) << "the dialog stayed";
}
