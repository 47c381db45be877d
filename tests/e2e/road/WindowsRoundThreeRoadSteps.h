// Windows of "New" as a trader opens them: the news cast window opens (it is no unknown
// window type), the option time and sales window offers its underlier's expirations and
// strikes, and the Books window shows the levels of every ticked book in price order.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// Pixels of a colour in the part of a shot left of x.
inline int ColourCountLeftOf(const Shot& s, uint32_t rgb, int x) {
  int n = 0;
  for (int y = 0; y < s.height; ++y)
    for (int i = 0; i < std::min(x, s.width); ++i)
      if (s.At(i, y) == rgb) ++n;
  return n;
}

TEST_F(RoadTest, NewsCastOpensFromNew) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  // The window, not the "Unrecognized Window Type!" notice (which opens no window of a type).
  // The window, not the "New" menu it is chosen from (which may still show while the window
  // makes its browser).
  XWin cast;
  OpenNew(frame, "News Cast", [](const XWin& w) { return w.width > 150 && w.height > 80 && w.height < 600; }, cast);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "WINDOWS: News Cast window created") > 0; }, kDeadline))
      << Logs();
  ASSERT_TRUE(WaitUntilStill(cast));
  Snap("news-cast", &cast);
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// The window opened from "New" follows the focus group's AAPL: once the chain is in, the
// expiration box drops a list of the chain's expirations.
TEST_F(RoadTest, OptionTimeAndSalesOffersTheChainsExpirations) {
  XWin frame, montage;
  // The moving market lists AAPL's options.
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  XWin window;
  OpenNew(frame, "Option Time & Sales", [](const XWin& w) { return w.width > 300 && w.height > 150; }, window);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("option-time-and-sales-opened", &window);
  // The expiration box: right of the symbol box, in the strip at the window's top.
  const std::vector<Window> known = KnownWindows();
  XWin list;
  // Three rows or more (a day whose second weekly expiry is a monthly one lists three, 36 px).
  const auto dropped = [&](const XWin& w) { return !Among(known, w) && w.height > 30; };
  for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
    x_.Click(window.x + 155, window.y + 27);
    if (WaitForWindow(dropped, list, 5s)) break;
  }
  ASSERT_TRUE(WaitForWindow(dropped, list, 1s)) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(list));
  Snap("option-time-and-sales-expirations", &list);
  x_.Key("Escape");
}

// The still market lists no options: the window says so over its empty rows.
TEST_F(RoadTest, OptionTimeAndSalesSaysWhenTheUnderlierHasNoOptions) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  XWin window;
  OpenNew(frame, "Option Time & Sales", [](const XWin& w) { return w.width > 300 && w.height > 150; }, window);
  if (HasFatalFailure()) return;
  // The rows area below the strip and the column headings: text drawn there once the empty
  // chain is in.
  const auto rowsText = [&] {
    const Shot rows = x_.Grab(window.x + 4, window.y + 64, window.width - 8, 40);
    return WhiteCount(rows);
  };
  EXPECT_TRUE(XDriver::PollUntil([&] { return rowsText() > 20; }, kDeadline)) << rowsText();
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("option-time-and-sales-no-options", &window);
}

// The demo trader's new Books window starts with no book on; with ARCA, BATS, EDGX and ISLD
// ticked, lines in BATS's and EDGX's colours beside ARCA's, not ARCA's alone.
TEST_F(RoadTest, BooksShowsEveryTickedBook) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  // The market moves: the frame's index strip never stands still.
  XWin books;
  OpenNew(frame, "Books", [](const XWin& w) { return w.width > 250 && w.height > 150; }, books);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(books));
  // The venue boxes down the right edge, one every 18 pixels: tick the first four.
  for (int i = 0; i < 4; ++i) x_.Click(books.x + books.width - 47, books.y + 49 + 18 * i);
  // The book colours of the demo configuration: ARCA yellow, BATS green, EDGX cyan; the venue
  // boxes at the right carry them too, so only the rows left of them count.
  const int rows = books.width - 70;
  Shot shot;
  const bool all = XDriver::PollUntil(
      [&] {
        shot = x_.GrabWindow(books);
        return ColourCountLeftOf(shot, 0xFFFF00, rows) > 100 && ColourCountLeftOf(shot, 0x00FF00, rows) > 100 &&
               ColourCountLeftOf(shot, 0x00FFFF, rows) > 100;
      },
      kDeadline);
  Snap("books", &books);
  EXPECT_TRUE(all) << "ARCA " << ColourCountLeftOf(shot, 0xFFFF00, rows) << ", BATS "
                   << ColourCountLeftOf(shot, 0x00FF00, rows) << ", EDGX " << ColourCountLeftOf(shot, 0x00FFFF, rows);
}

// Pixels of a shot whose every channel is above 0xB0: light text on the program's dark faces.
inline int LightCount(const Shot& s) {
  int n = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint32_t c = s.At(x, y);
      if ((c >> 16 & 0xFF) > 0xB0 && (c >> 8 & 0xFF) > 0xB0 && (c & 0xFF) > 0xB0) ++n;
    }
  return n;
}

// A mistyped symbol empties the symbol box; the underlier typed again after it shows in the
// box, and the expiration box drops its chain's expirations.
TEST_F(RoadTest, OptionTimeAndSalesTakesItsUnderlierTypedAgainAfterAMistypedOne) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  XWin window;
  OpenNew(frame, "Option Time & Sales", [](const XWin& w) { return w.width > 300 && w.height > 150; }, window);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(window));
  // The symbol box at the strip's left, the expiration box right of it.
  const auto symbolText = [&] { return LightCount(x_.Grab(window.x + 6, window.y + 19, 80, 17)); };
  const auto expirations = [&](const std::string& name) {
    const std::vector<Window> known = KnownWindows();
    XWin list;
    int light = 0;
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until && light <= 20;) {
      x_.Click(window.x + 155, window.y + 27);
      if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 20; }, list, 5s)) continue;
      WaitUntilStill(list);
      light = LightCount(x_.GrabWindow(list));
      Snap(name, &list);
      x_.Key("Escape");
      XDriver::PollUntil([&] { return Gone(list); }, 10s);
    }
    return light;
  };
  const auto type = [&](const std::string& symbol) {
    x_.Click(window.x + 40, window.y + 27);
    x_.Type(symbol);
    x_.Key("Return");
  };
  EXPECT_GT(expirations("option-time-and-sales-aapl-expirations"), 20);
  type("QQQQQ");
  EXPECT_TRUE(XDriver::PollUntil([&] { return symbolText() == 0; }, kDeadline)) << symbolText();
  Snap("option-time-and-sales-mistyped", &window);
  type("AAPL");
  EXPECT_TRUE(XDriver::PollUntil([&] { return symbolText() > 20; }, kDeadline)) << symbolText();
  Snap("option-time-and-sales-typed-again", &window);
  EXPECT_GT(expirations("option-time-and-sales-expirations-again"), 20);
}

// The montage's level 1 captions ("TIER", "HI", "LO", "LAST") drawn at their font's size: a
// 7-point caption's capitals stand at least 7 px high (drawn at 7 px, they stood 5).
TEST_F(RoadTest, TheMontagesLevelOneCaptionsStandAsHighAsTheirFont) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(montage));
  const Shot shot = Snap("montage-level-one", &montage);
  // The captions' column: left of the values, below the symbol row; runs of rows with light
  // ink, one run per caption.
  std::vector<int> runs;
  int run = 0;
  for (int y = 45; y < 120; ++y) {
    bool lit = false;
    for (int x = 30; x < 52 && !lit; ++x) {
      const uint32_t c = shot.At(x, y);
      lit = (c >> 16 & 0xFF) > 0x90 && (c >> 8 & 0xFF) > 0x90 && (c & 0xFF) > 0x90;
    }
    if (lit) {
      ++run;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  std::string seen;
  for (int r : runs) seen += std::to_string(r) + " ";
  ASSERT_GE(runs.size(), 3u) << seen;
  for (int r : runs) EXPECT_GE(r, 7) << seen;
}

// New Group's list of window types: "TipRanks Highest Rated Stocks" is wider than the box,
// which shows a horizontal bar under its entries; a press right of the bar's thumb scrolls
// the entries, and the thumb, to the right.
TEST_F(RoadTest, NewGroupsListScrollsToItsWideEntries) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  const std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "New Group",
                            [&] { return Count(Logs(), "WINDOWS: New Group window created") > 0; }))
      << Logs();
  XWin dialog;
  ASSERT_TRUE(WaitForWindow(
      [&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 200 && w.width < 600; }, dialog))
      << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("new-group-list", &dialog);
  // The bar's strip under the right-hand list, and its thumb (the layer's button shadow grey).
  const auto bar = [&] { return x_.Grab(dialog.x + 234, dialog.y + 219, 140, 16); };
  const auto thumbLeft = [](const Shot& s) {
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, s.height / 2) == 0xA0A0A0) return x;
    return -1;
  };
  const Shot before = bar();
  ASSERT_GT(ColourCount(before, 0xA0A0A0), 200) << "no bar under the list";
  const int left = thumbLeft(before);
  x_.Click(dialog.x + 370, dialog.y + 227);
  EXPECT_TRUE(XDriver::PollUntil([&] { return thumbLeft(bar()) > left; }, kDeadline)) << left;
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("new-group-list-scrolled", &dialog);
}

// The About page's Services list, with more services than rows it has room for, shows a
// vertical bar at its right edge (its thumb the layer's button shadow grey); a press below the
// thumb scrolls the rows, and the thumb, down.
TEST_F(RoadTest, AboutsServicesListScrollsToItsLastServices) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  const std::string tabPlaces = "CONFIG DLG: Tab Places:";
  XWin dialog;
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    x_.Click(frame.x + frame.width - 44, frame.y + 11);  // the gear beside the clock
    shown = WaitForWindow([](const XWin& w) { return w.name == "Settings"; }, dialog, 15s) &&
            XDriver::PollUntil([&] { return Count(Logs(), tabPlaces) > 0; }, 15s);
  }
  ASSERT_TRUE(shown) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(dialog));
  const std::string opened = "CONFIG DLG: About Tab Opened";
  for (auto until = road::Clock::now() + kDeadline; Count(Logs(), opened) == 0 && road::Clock::now() < until;) {
    const std::vector<Place> tabs = LatestPlaces(tabPlaces);
    const auto about = std::find_if(tabs.begin(), tabs.end(), [](const Place& p) { return p.name == "About"; });
    ASSERT_NE(about, tabs.end()) << Logs();
    x_.Click(dialog.x + about->x + about->w / 2, dialog.y + about->y + about->h / 2);
    XDriver::PollUntil([&] { return Count(Logs(), opened) > 0; }, 15s);
  }
  ASSERT_GT(Count(Logs(), opened), 0u) << Logs();
  dialog = Now(dialog);
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("about-services", &dialog);
  // The page sits 17 units in and 7 below the tab rows (in the dialog's units, 780 across); the
  // list 306 units into the page and 124 down, 438 by 110.
  const double unit = dialog.width / 780.0;
  const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
  const int rows = static_cast<int>(std::lround((dialog.height / unit - 311) / 20)) + 1;
  const int listX = px(17 + 306), listY = px(rows * 20 + 7 + 124), listW = px(438), listH = px(110);
  const auto strip = [&] { return x_.Grab(dialog.x + listX + listW - 14, dialog.y + listY + 2, 8, listH - 4); };
  const auto thumbTop = [](const Shot& s) {
    for (int y = 0; y < s.height; ++y)
      if (s.At(s.width / 2, y) == 0xA0A0A0) return y;
    return -1;
  };
  const Shot before = strip();
  ASSERT_GT(ColourCount(before, 0xA0A0A0), 80) << "no bar beside the services";
  const int top = thumbTop(before);
  x_.Click(dialog.x + listX + listW - 8, dialog.y + listY + listH - 6);
  EXPECT_TRUE(XDriver::PollUntil([&] { return thumbTop(strip()) > top; }, kDeadline)) << top;
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("about-services-scrolled", &dialog);
  CancelDialog(dialog);
}
