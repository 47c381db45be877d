// Every tool window's settings pages on the road: a few kinds of tool window are opened beside
// the demo layout's, then the settings dialog's Windows tab is walked window by window (chosen
// in its window list with the keys, as a trader would) and page by page (each page tab clicked
// where the dialog placed it). Each page is looked at once still, and the dialog's own word on
// what it laid out must hold no fault: no part outside its page (a hosted form's too), nothing
// over another, no text short of its room, no web page longer than its view.
// Included by RoadTest.cpp inside its namespace, after the fixture.

class WindowPagesRoadTest : public RoadTest {
 protected:
  // The sub-page opened last ("CONFIG DLG: Sub-page <name> opened").
  std::string LatestSubPage() {
    static const std::regex opened("CONFIG DLG: Sub-page ([^\n]*) opened\r?\n");
    const std::string logs = Logs();
    std::string name;
    for (std::sregex_iterator it(logs.begin(), logs.end(), opened), end; it != end; ++it) name = (*it)[1];
    return name;
  }
  // Rows below y where the strip at the page's left shows the holder's dark colour beside a
  // page whose own face is another: the dark bracket left of and above a window's page (the
  // page sits 10 units in and 7 down; around it the holder showed its own dark face).
  static int DarkBandRows(const Shot& s, int fromY, double unit) {
    constexpr uint32_t kDark = 0x404040;
    const int band = static_cast<int>(std::lround(21 * unit)), inside = static_cast<int>(std::lround(29 * unit));
    int rows = 0;
    for (int y = std::max(0, fromY); y < s.height && inside + 2 < s.width; ++y) {
      const uint32_t face = s.At(inside, y);
      rows += s.At(band, y) == kDark && face != kDark && face == s.At(inside + 2, y);
    }
    return rows;
  }
};

TEST_F(WindowPagesRoadTest, EveryToolWindowsSettingsPagesShowWhole) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  // The tool windows beside the demo layout's montage and ticket.
  for (const char* kind : {"Hot Buttons", "Books", "Positions", "Time & Sales"}) {
    SCOPED_TRACE(kind);
    XWin opened;
    const size_t made = Count(Logs(), " window created");
    OpenNew(frame, kind, [&](const XWin& w) { return Count(Logs(), " window created") > made && w.width > 100; },
            opened);
    if (HasFatalFailure()) return;
  }

  // The settings dialog from the gear, on its Windows tab.
  const std::string tabPlaces = "CONFIG DLG: Tab Places:";
  XWin dialog;
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    x_.Click(frame.x + frame.width - 44, frame.y + 11);
    shown = WaitForWindow([](const XWin& w) { return w.name == "Settings"; }, dialog, 15s) &&
            XDriver::PollUntil([&] { return Count(Logs(), tabPlaces) > 0; }, 15s);
  }
  ASSERT_TRUE(shown) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(dialog));
  const size_t placesBefore = Count(Logs(), kPagePlaces);
  bool onWindows = false;
  for (auto until = road::Clock::now() + kDeadline; !onWindows && road::Clock::now() < until;) {
    const std::vector<Place> tabs = LatestPlaces(tabPlaces);
    const auto windows = std::find_if(tabs.begin(), tabs.end(), [](const Place& p) { return p.name == "Windows"; });
    ASSERT_NE(windows, tabs.end()) << Logs();
    x_.Click(dialog.x + windows->x + windows->w / 2, dialog.y + windows->y + windows->h / 2);
    onWindows = XDriver::PollUntil([&] { return Count(Logs(), kPagePlaces) > placesBefore; }, 15s);
  }
  ASSERT_TRUE(onWindows) << Logs();

  // The window shown, by the latest "window selected" line.
  const std::string selected = " window selected";
  const auto shownWindow = [&] {
    const std::string logs = Logs();
    const size_t end = logs.rfind(selected);
    const size_t start = logs.rfind("CONFIG WINDOWS: ", end);
    return end == std::string::npos || start == std::string::npos ? std::string()
                                                                  : logs.substr(start + 16, end - start - 16);
  };
  std::vector<std::string> windowsSeen;
  std::vector<std::string> faults;
  int pagesSeen = 0;
  for (;;) {
    dialog = Now(dialog);
    const std::string window = shownWindow();
    if (std::find(windowsSeen.begin(), windowsSeen.end(), window) != windowsSeen.end()) break;
    windowsSeen.push_back(window);
    SCOPED_TRACE(window);
    // Each of the window's pages, clicked where the dialog placed its tab.
    const std::vector<Place> pages = LatestPlaces(kPagePlaces);
    ASSERT_FALSE(pages.empty()) << Logs();
    for (const Place& page : pages) {
      // The page the window's pages open on is open already: its tab is not clicked.
      if (LatestSubPage() != page.name) {
        const std::string opened = "CONFIG DLG: Sub-page " + page.name + " opened";
        const size_t before = Count(Logs(), opened);
        bool open = false;
        for (int attempt = 0; attempt < 3 && !open; ++attempt) {
          x_.Click(dialog.x + page.x + page.w / 2, dialog.y + page.y + page.h / 2);
          open = XDriver::PollUntil([&] { return Count(Logs(), opened) > before; }, 15s);
        }
        if (!open) {
          ADD_FAILURE() << page.name << " did not open";
          continue;
        }
      }
      XWin now = Now(dialog);
      ASSERT_TRUE(WaitUntilStill(now)) << page.name;
      ++pagesSeen;
      const Shot shot = Snap("window-page-" + std::to_string(windowsSeen.size()) + "-" + page.name, &now);
      if (const int rows = DarkBandRows(shot, page.y + page.h, now.width / 780.0); rows > 10)
        faults.push_back(window + " / " + page.name + ": a dark band of " + std::to_string(rows) + " rows beside it");
      // The page's latest word, once it has laid out what it lays out late (a web page).
      const std::string logs = Logs();
      const std::string told = "CONFIG DLG: Page faults " + page.name + ": ";
      const size_t at = logs.rfind(told);
      if (at == std::string::npos) {
        faults.push_back(window + " / " + page.name + " told no parts");
        continue;
      }
      const std::string line = logs.substr(at + told.size(), logs.find('\n', at) - at - told.size());
      std::string said = line;
      while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back()))) said.pop_back();
      if (said != "none") faults.push_back(window + " / " + page.name + ": " + said);
    }
    // The next window in the list: the list opened from its box left of the first page tab,
    // one down, Return.
    const size_t before = Count(Logs(), selected), tabsBefore = Count(Logs(), kPagePlaces);
    const std::vector<Window> known = KnownWindows();
    const Place& first = pages.front();
    x_.Click(dialog.x + first.x - 24, dialog.y + first.y + first.h / 2);
    XWin list;
    if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.id != dialog.id; }, list, 15s)) {
      ADD_FAILURE() << "the window list did not open after " << window;
      break;
    }
    ASSERT_TRUE(WaitUntilStill(list));
    x_.Key("Down");
    x_.Key("Return");
    if (!XDriver::PollUntil([&] { return Count(Logs(), selected) > before; }, 15s)) break;  // the last one
    // The window's page tabs are placed right after it is chosen.
    ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), kPagePlaces) > tabsBefore; }, kDeadline)) << Logs();
    ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(list); }, kDeadline));
  }
  EXPECT_GE(windowsSeen.size(), 5u) << "the Windows tab listed too few windows";
  EXPECT_GE(pagesSeen, 10);
  EXPECT_EQ(faults, std::vector<std::string>{});
  CancelDialog(dialog);
  ASSERT_TRUE(app_.Running()) << AppErr();
}
