// Every tool window's settings pages on the road: one window of every kind the main frame's
// "New" menu offers is opened through the menu, then the settings dialog's Windows tab is
// walked window by window (chosen in its window list with the keys, as a trader would) and
// page by page (each page tab clicked where the dialog placed it). Each page is looked at once
// still: it must not read black, and the dialog's own word on what it laid out must hold no
// fault: no part outside its page (a hosted form's too, its title among them), nothing over
// another, no text short of its room, no web page wider or longer than its view. A web page
// is waited for until it has laid out. Every faulty page is told in one list.
// Included by RoadTest.cpp inside its namespace, after the fixture and the pop-ups' steps.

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
  // The latest line of the logs that starts with the marker, without the marker and the
  // line's end ("" when there is none); found tells whether there is one.
  std::string LatestLine(const std::string& marker, bool* found = nullptr) {
    const std::string logs = Logs();
    const size_t at = logs.rfind(marker);
    if (found) *found = at != std::string::npos;
    if (at == std::string::npos) return {};
    std::string line = logs.substr(at + marker.size(), logs.find('\n', at) - at - marker.size());
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
  }
  // The items the menu-bar menu at barX offers, by the menu's own word on them ("MENU: Item
  // Places:"); the menu is closed again.
  std::vector<std::string> MenuItems(const XWin& frame, int barX) {
    const std::string places = "MENU: Item Places:";
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      const size_t before = Count(Logs(), places);
      const std::vector<Window> known = KnownWindows();
      x_.Click(frame.x + barX, frame.y + 72);
      if (!XDriver::PollUntil([&] { return Count(Logs(), places) > before; }, 10s)) continue;
      std::vector<std::string> names;
      for (const Place& p : LatestPlaces(places)) names.push_back(p.name);
      // Closed with Escape; the menu's window goes.
      XDriver::PollUntil(
          [&] {
            x_.Key("Escape");
            const std::vector<XWin> windows = x_.Windows();
            return std::none_of(windows.begin(), windows.end(), [&](const XWin& w) { return !Among(known, w); });
          },
          10s);
      return names;
    }
    return {};
  }
};

TEST_F(WindowPagesRoadTest, EveryToolWindowsSettingsPagesShowWhole) {
  const auto started = road::Clock::now();
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  // One window of every kind "New" offers (New Group makes a group of them, it is no kind).
  const std::vector<std::string> kinds = MenuItems(frame, 52);
  ASSERT_GE(kinds.size(), 20u) << Logs();
  std::vector<std::string> notOpened;
  for (const std::string& kind : kinds) {
    if (kind == "New Group") continue;
    const size_t made = Count(Logs(), " window created");
    if (!MenuItemNamed(frame, 52, kind, [&] { return Count(Logs(), " window created") > made; }))
      notOpened.push_back(kind);
  }
  EXPECT_EQ(notOpened, std::vector<std::string>{}) << "kinds \"New\" offers that opened no window";
  std::printf("opened %zu kinds in %lld s\n", kinds.size(),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(road::Clock::now() - started).count()));
  ASSERT_TRUE(WaitUntilStill(frame));
  const size_t created = Count(Logs(), " window created");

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
  const auto walkStarted = road::Clock::now();
  std::vector<std::string> windowsSeen;
  std::vector<std::string> faults;
  int pagesSeen = 0;
  // Windows of one name (the web windows are "Embedded") are told apart by their place in
  // the list; the walk ends where the list's last window is chosen again.
  for (size_t index = 1;; ++index) {
    dialog = Now(dialog);
    const std::string window = shownWindow() + " (" + std::to_string(index) + ")";
    windowsSeen.push_back(window);
    SCOPED_TRACE(window);
    // Each of the window's pages, clicked where the dialog placed its tab.
    const std::vector<Place> pages = LatestPlaces(kPagePlaces);
    ASSERT_FALSE(pages.empty()) << Logs();
    for (const Place& page : pages) {
      const std::string where = window + " / " + page.name;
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
          faults.push_back(where + " did not open");
          continue;
        }
      }
      // A web page lays out after it is shown, and its page is told again then: its view is
      // told laying out until it has.
      const std::string partsMarker = "CONFIG DLG: Page parts " + page.name + ": ";
      bool told = false;
      if (!XDriver::PollUntil(
              [&] {
                const std::string parts = LatestLine(partsMarker, &told);
                return told && parts.find("/laying-out") == std::string::npos;
              },
              30s)) {
        faults.push_back(where + (told ? ": its web page never laid out" : " told no parts"));
        continue;
      }
      XWin now = Now(dialog);
      ASSERT_TRUE(WaitUntilStill(now)) << page.name;
      ++pagesSeen;
      const Shot shot = Snap("window-page-" + std::to_string(windowsSeen.size()) + "-" + page.name, &now);
      // The page's area below its tabs is drawn: not black. A black read is read again, and
      // counts when it stays black longer than a repaint takes (the pop-ups' rule).
      const auto litBelowTabs = [&](const Shot& s) {
        const int below = std::clamp(page.y + page.h, 0, s.height);
        Shot area;
        area.width = s.width;
        area.height = s.height - below;
        area.rgb.assign(s.rgb.begin() + static_cast<long>(below) * s.width * 3, s.rgb.end());
        return LitShare(area);
      };
      if (double lit = litBelowTabs(shot); lit < 0.5) {
        const auto from = road::Clock::now();
        XDriver::PollUntil([&] { return (lit = litBelowTabs(x_.GrabWindow(Now(now)))) >= 0.5; }, 10s);
        if (lit < 0.5 || road::Clock::now() - from > std::chrono::milliseconds(2000))
          faults.push_back(where + ": reads black (" + std::to_string(static_cast<int>(lit * 100)) + "% lit)");
      }
      if (const int rows = DarkBandRows(shot, page.y + page.h, now.width / 780.0); rows > 10)
        faults.push_back(where + ": a dark band of " + std::to_string(rows) + " rows beside it");
      // The page's latest word, once it has laid out what it lays out late.
      const std::string said = LatestLine("CONFIG DLG: Page faults " + page.name + ": ", &told);
      if (!told)
        faults.push_back(where + " told no faults line");
      else if (said != "none")
        faults.push_back(where + ": " + said);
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
  const auto seconds = [](road::Clock::duration d) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
  };
  std::printf("walked %zu windows, %d pages in %lld s (%lld s in all)\n", windowsSeen.size(), pagesSeen,
              seconds(road::Clock::now() - walkStarted), seconds(road::Clock::now() - started));
  // Every window opened is listed, and walked: the demo layout's beside one of each kind (a
  // kind may open one more of its own).
  EXPECT_GE(windowsSeen.size(), created) << "the Windows tab listed fewer windows than were opened";
  EXPECT_GE(pagesSeen, static_cast<int>(windowsSeen.size()));
  std::string list;
  for (const std::string& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " faulty pages:" << list;
  CancelDialog(dialog);
  ASSERT_TRUE(app_.Running()) << AppErr();
}
