// A typed net price against the complex order window's timing, on the road. A price typed and
// left with Tab, Go clicked at once: the box shows it, the order is confirmed at it and the
// executor receives it. And a modification: a vertical rests at 0.10, the program stops and
// starts again (so nothing of the new run holds the underlying's chain), the quote server is
// made to hold back what it sends, and Modify on the order's row opens the modification; 0.50
// typed and committed with Return before the order's terms arrive is, once they do, what the
// box shows and what Modify confirms and sends, not the order's previous price.
// What the box shows is read from its pixels: its ink against the ink of the same box showing
// a known price, typed and committed with Return. What the order was confirmed at is the
// launcher's line the program logs once the trader says Yes.
// Included by RoadTest.cpp inside its namespace, after the fixture and ReadingRoadSteps.h.

// The demo configuration with an orders window and the complex order window below it; the
// trader's orders stay working at the executor when the program logs off.
fs::path ConfigWithOrdersAndComplexWindows(const fs::path& folder) {
  return DemoConfigWith(folder / "config-orders-complex.txt",
                        "UserRightsAutoCancelAtLogoff|0\n"
                        "Detached0|2|Orders2`20:V1:_20r_440r_920r_700r_0_0_0_0_0_1_0\n"
                        "Detached0|3|Complex Options Order Entry`20:V1:LK:1_20r_720r_920r_1170r_0_0_0_0_0_1_0\n");
}

// The ink of a shot cropped to the ink's bounds, one string of '#' and '.' a line.
std::vector<std::string> InkShape(const Shot& s) {
  const auto ink = InkOf(s);
  int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
  for (int x = 0; x < s.width; ++x)
    for (int y = 0; y < s.height; ++y)
      if (ink[x][y]) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  std::vector<std::string> shape;
  for (int y = y0; y <= y1; ++y) {
    std::string line;
    for (int x = x0; x <= x1; ++x) line += ink[x][y] ? '#' : '.';
    shape.push_back(std::move(line));
  }
  return shape;
}

// The same text drawn: shapes of one size whose ink differs in a few pixels at most.
bool SameInk(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.empty() || a.size() != b.size() || a[0].size() != b[0].size()) return false;
  int inked = 0, differing = 0;
  for (size_t y = 0; y < a.size(); ++y)
    for (size_t x = 0; x < a[y].size(); ++x) {
      inked += a[y][x] == '#';
      differing += a[y][x] != b[y][x];
    }
  return inked > 0 && differing <= 3;
}

class ComplexPriceTimingRoadTest : public RoadTest {
 protected:
  // The window's place of that name as it last logged it, in the window.
  bool ComplexOrderPlace(const std::string& name, Place& place) {
    return XDriver::PollUntil(
        [&] {
          for (const Place& p : LatestPlaces("COE: Places:"))
            if (p.name == name) return place = p, true;
          return false;
        },
        kDeadline);
  }
  // The ink of the net price box's text (inside its frame, left of its step buttons), once it
  // holds over three looks;
  // the pointer is moved off the window first, so no hover shows on it.
  // The picture read is kept under the name.
  std::vector<std::string> NetPriceInk(const XWin& window, const Place& box, const std::string& name) {
    x_.MoveTo(kScreenWidth - 4, 4);
    std::vector<std::string> last, now;
    Shot shot;
    int same = 0;
    XDriver::PollUntil(
        [&] {
          shot = x_.Grab(window.x + box.x + 2, window.y + box.y + 2, box.w * 3 / 4, box.h - 4);
          now = InkShape(shot);
          same = now == last ? same + 1 : 0;
          last = now;
          return same >= 2;
        },
        kDeadline);
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shots_);
    shot.SavePpm(results_ / (prefix + name + ".ppm"));
    return now;
  }
  // Types price over the net price box's text once its editor is open, then the key that
  // leaves it. The pointer rests on the box first (its hover drawn), then a click opens the
  // editor: the box's look changes; keys typed before that would be lost on the way.
  bool TypeNetPrice(const XWin& window, const Place& box, const std::string& price, const std::string& leave) {
    const int x = window.x + box.x, y = window.y + box.y;
    for (int attempt = 0; attempt < 5; ++attempt) {
      x_.MoveTo(x + box.w / 2, y + box.h / 2);
      Shot before, now = x_.Grab(x, y, box.w, box.h);
      int same = 0;
      XDriver::PollUntil(
          [&] {
            before = std::exchange(now, x_.Grab(x, y, box.w, box.h));
            same = now.rgb == before.rgb ? same + 1 : 0;
            return same >= 2;
          },
          10s);
      x_.Click(x + box.w / 2, y + box.h / 2);
      if (!XDriver::PollUntil([&] { return x_.Grab(x, y, box.w, box.h).rgb != now.rgb; }, 10s)) continue;
      x_.Key("a", {"Control_L"});
      x_.Type(price);
      x_.Key(leave);
      return true;
    }
    return false;
  }
  // The 22/24 call vertical built from the leg rows' drops (the first expiration; buy the 22
  // call, sell the 24 call).
  void BuildVertical(const XWin& window) {
    const size_t legs[][2] = {{5, 0}, {7, 1}};
    for (int i = 0; i < 2; ++i) {
      const std::string row = "Leg " + std::to_string(i + 1) + " ";
      ASSERT_TRUE(ChooseComplexOrderEntry(window, row + "Type", 0)) << "type of leg " << i << "\n" << x_.Describe();
      ASSERT_TRUE(ChooseComplexOrderEntry(window, row + "Expiration", 0)) << "expiration of leg " << i;
      ASSERT_TRUE(ChooseComplexOrderEntry(window, row + "Strike", legs[i][0])) << "strike of leg " << i;
      ASSERT_TRUE(ChooseComplexOrderEntry(window, row + "Side", legs[i][1])) << "side of leg " << i;
    }
  }
  // Each question the order raises (new windows of a dialog's size) answered with Return, its
  // Yes, until the program has sent one more complex order than before, at any price.
  ::testing::AssertionResult AnswerYesUntilSent(const std::vector<Window>& known, const std::string& shotName) {
    const size_t before = Matches(CreatedAt("[0-9]+\\.[0-9]{2}"));
    int answered = 0;
    std::vector<Window> seen = known;
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      if (Matches(CreatedAt("[0-9]+\\.[0-9]{2}")) > before) return ::testing::AssertionSuccess();
      XWin question;
      if (!WaitForWindow([&](const XWin& w) { return !Among(seen, w) && w.width > 300 && w.height > 150; }, question,
                         2s))
        continue;
      if (!WaitUntilStill(question)) continue;
      Snap(shotName + "-" + std::to_string(++answered), &question);
      seen.push_back(question.id);
      x_.Key("Return");
      if (!XDriver::PollUntil([&] { return Gone(question); }, 10s))
        x_.Click(question.x + question.width / 8, question.y + question.height - 18);
    }
    return ::testing::AssertionFailure() << "answered " << answered << " questions\n" << Logs();
  }
  // The complex order the executor was asked for at the price, and its acknowledgement.
  static std::regex CreatedAt(const std::string& price) {
    return std::regex("CreateOrder\\((?:demo|DEMO1)\\): C +0 +[0-9]+demo +1B +" + price + "0{8}");
  }
  static std::regex AcknowledgedAt(const std::string& price) {
    return std::regex("Received\\(Executor (?:demo|DEMO1)\\): .*SENT +1B +" + price + "0{8}");
  }
  // The order the window confirmed, as it logs it once the trader said Yes.
  static std::regex ConfirmedAt(const std::string& price) {
    return std::regex("Complex Order Buy 1 [^ \n]+ " + price + " \\(");
  }
  size_t Matches(const std::regex& line) {
    const std::string logs = Logs();
    return static_cast<size_t>(std::distance(std::sregex_iterator(logs.begin(), logs.end(), line), std::sregex_iterator()));
  }
};

TEST_F(ComplexPriceTimingRoadTest, APriceTabbedOutOfAndSentAtOnceIsTheOneShownConfirmedAndSent) {
  XWin frame, montage, window;
  StartLoggedIn(frame, montage, false, {"--config-data", ConfigWithComplexOrderWindow(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Complex Options Order Entry AAPL chain ready") > 0; },
                                 kDeadline))
      << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 450 && w.width == 900; }, window))
      << x_.Describe();
  BuildVertical(window);
  if (HasFatalFailure()) return;
  Place box, go;
  ASSERT_TRUE(ComplexOrderPlace("Net Price", box)) << Logs();
  ASSERT_TRUE(ComplexOrderPlace("Go", go)) << Logs();

  // The box showing 0.55, and then 0.65, each typed and committed with Return: two pictures.
  ASSERT_TRUE(TypeNetPrice(window, box, "0.55", "Return")) << "the net price box did not open";
  const std::vector<std::string> shows55 = NetPriceInk(window, box, "box-0.55");
  ASSERT_TRUE(TypeNetPrice(window, box, "0.65", "Return")) << "the net price box did not open";
  const std::vector<std::string> shows65 = NetPriceInk(window, box, "box-0.65");
  ASSERT_FALSE(shows55.empty());
  ASSERT_FALSE(SameInk(shows55, shows65)) << "the box's two prices read alike";

  // 0.55 typed over 0.65, Tab, and Go at once.
  const std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(TypeNetPrice(window, box, "0.55", "Tab")) << "the net price box did not open";
  x_.Click(window.x + go.x + go.w / 2, window.y + go.y + go.h / 2);
  ASSERT_TRUE(AnswerYesUntilSent(known, "tabbed-price-confirmation"));
  EXPECT_EQ(Matches(CreatedAt("0.55")), 1u) << "the price typed was not sent\n" << Logs();
  EXPECT_EQ(Matches(CreatedAt("0.65")), 0u) << "the price before the one typed was sent";
  EXPECT_GE(Matches(ConfirmedAt("0.55")), 1u) << Logs();
  EXPECT_EQ(Matches(ConfirmedAt("0.65")), 0u) << "the price before the one typed was confirmed";
  EXPECT_TRUE(XDriver::PollUntil([&] { return Matches(AcknowledgedAt("0.55")) == 1; }, kDeadline)) << Logs();
  const std::vector<std::string> shown = NetPriceInk(window, box, "box-after-go");
  Snap("tabbed-price-sent", &window);
  EXPECT_TRUE(SameInk(shown, shows55)) << (SameInk(shown, shows65) ? "the box shows 0.65" : "the box shows neither");
  ASSERT_TRUE(app_.Running()) << AppErr();
}

TEST_F(ComplexPriceTimingRoadTest, AModificationsPriceTypedBeforeItsTermsArriveIsTheOneShownConfirmedAndSent) {
  XWin frame, montage, orders, window;
  StartLoggedIn(frame, montage, false, {"--config-data", ConfigWithOrdersAndComplexWindows(root_).string()});
  if (HasFatalFailure()) return;
  const std::string ready = "Complex Options Order Entry AAPL chain ready";
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), ready) > 0; }, kDeadline)) << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 900 && w.height == 260; }, orders))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 720 && w.width == 900; }, window))
      << x_.Describe();
  BuildVertical(window);
  if (HasFatalFailure()) return;
  Place box, go;
  ASSERT_TRUE(ComplexOrderPlace("Net Price", box)) << Logs();
  ASSERT_TRUE(ComplexOrderPlace("Go", go)) << Logs();

  // What the box looks like showing 0.50; then the vertical goes out at 0.10 and rests.
  ASSERT_TRUE(TypeNetPrice(window, box, "0.50", "Return")) << "the net price box did not open";
  const std::vector<std::string> shows50 = NetPriceInk(window, box, "box-0.50");
  ASSERT_TRUE(TypeNetPrice(window, box, "0.10", "Return")) << "the net price box did not open";
  const std::vector<std::string> shows10 = NetPriceInk(window, box, "box-0.10");
  ASSERT_FALSE(shows50.empty());
  ASSERT_FALSE(SameInk(shows50, shows10)) << "the box's two prices read alike";
  const int rowsTop = orders.y + 34, rowHeight = 14;
  const Shot emptyRow = x_.Grab(orders.x + 20, rowsTop, orders.width - 60, rowHeight);
  std::vector<Window> known = KnownWindows();
  x_.Click(window.x + go.x + go.w / 2, window.y + go.y + go.h / 2);
  ASSERT_TRUE(AnswerYesUntilSent(known, "order-confirmation"));
  ASSERT_EQ(Matches(CreatedAt("0.10")), 1u) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return Matches(AcknowledgedAt("0.10")) == 1; }, kDeadline)) << Logs();
  ASSERT_TRUE(WaitForChange(orders.x + 20, rowsTop, orders.width - 60, rowHeight, emptyRow)) << "no row for the order";

  // The window closed by its close box, and the program stopped and started again: nothing of
  // this run has asked for AAPL's chain when the trader modifies the order the day replays.
  x_.Click(window.x + window.width - 11, window.y + 7);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(window); }, kDeadline)) << "the close box left the window open";
  app_.Signal(SIGTERM);
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline));
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  const size_t readyBefore = Count(Logs(), ready);
  const std::string created = "WINDOWS: Complex Options Order Entry window created";
  const size_t windowsBefore = Count(Logs(), created);
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app2.out", results_ / "app2.err"));
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return nbtest::ReadFile(results_ / "app2.out").find("Logged in as demo") != std::string::npos; },
      kDeadline))
      << nbtest::ReadFile(results_ / "app2.err");
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 900 && w.height == 260; }, orders))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitForChange(orders.x + 20, rowsTop, orders.width - 60, rowHeight, emptyRow))
      << "no row for the order after the start";
  // The quote server goes slow.
  ASSERT_TRUE(sim_.Tell("quotes hold"));
  ASSERT_TRUE(XDriver::PollUntil([&] { return SimOut().find("quotes held\n") != std::string::npos; }, kDeadline));
  ASSERT_TRUE(WaitUntilStill(orders));
  Snap("modification-order-row", &orders);
  ASSERT_EQ(Count(Logs(), created), windowsBefore) << "the closed window came back";
  ASSERT_EQ(Count(Logs(), ready), readyBefore) << "a window of the new run asked for the chain";

  // The row's menu (right button): "Cancel Entire Order", then "Modify".
  const size_t placesBefore = Count(Logs(), "COE: Places:");
  XWin modification;
  bool opened = false;
  for (auto until = road::Clock::now() + kDeadline; !opened && road::Clock::now() < until;) {
    known = KnownWindows();
    x_.Click(orders.x + 300, rowsTop + rowHeight / 2, 3);
    XWin menu;
    if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 30 && w.height < 800; }, menu, 10s))
      continue;
    if (bool closed = false; !WaitUntilStill(menu, &closed)) {
      if (closed) continue;
      break;
    }
    Snap("modification-row-menu", &menu);
    const std::vector<Window> withMenu = KnownWindows();
    x_.Key("Down");
    x_.Key("Down");
    x_.Key("Return");
    opened = WaitForWindow([&](const XWin& w) { return !Among(withMenu, w) && w.width > 300 && w.height > 200; },
                           modification, 15s);
    if (!opened && !Gone(menu)) x_.Key("Escape");
  }
  ASSERT_TRUE(opened) << x_.Describe() << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "COE: Places:") > placesBefore; }, kDeadline)) << Logs();
  ASSERT_TRUE(WaitUntilStill(modification));
  Place modBox;
  ASSERT_TRUE(ComplexOrderPlace("Net Price", modBox)) << Logs();
  Snap("modification-waiting", &modification);

  // 0.50 typed and committed with Return while the terms are held back.
  ASSERT_TRUE(TypeNetPrice(modification, modBox, "0.50", "Return")) << "the net price box did not open";
  const std::vector<std::string> typed = NetPriceInk(modification, modBox, "box-typed");
  Snap("modification-price-typed", &modification);
  ASSERT_TRUE(SameInk(typed, shows50)) << "the box does not show the 0.50 typed";
  ASSERT_EQ(Count(Logs(), ready), readyBefore) << "the modification's terms came before the price was typed";

  // The server answers: the chain comes, and with it the order's terms.
  ASSERT_TRUE(sim_.Tell("quotes release"));
  ASSERT_TRUE(XDriver::PollUntil([&] { return SimOut().find("quotes released\n") != std::string::npos; }, kDeadline));
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), ready) > readyBefore; }, kDeadline)) << Logs();
  ASSERT_TRUE(ComplexOrderPlace("Leg 2 Side", modBox)) << "the legs did not load\n" << Logs();
  ASSERT_TRUE(ComplexOrderPlace("Net Price", modBox));
  ASSERT_TRUE(ComplexOrderPlace("Go", go));
  const std::vector<std::string> shown = NetPriceInk(modification, modBox, "box-terms-in");
  Snap("modification-terms-in", &modification);
  EXPECT_TRUE(SameInk(shown, shows50)) << (SameInk(shown, shows10) ? "the box shows the order's 0.10"
                                                                     : "the box shows neither 0.50 nor 0.10");

  // Modify: the order cancelled and replaced at the typed price.
  const size_t confirmed10 = Matches(ConfirmedAt("0.10"));
  known = KnownWindows();
  x_.Click(modification.x + go.x + go.w / 2, modification.y + go.y + go.h / 2);
  ASSERT_TRUE(AnswerYesUntilSent(known, "modification-confirmation"));
  EXPECT_EQ(Matches(CreatedAt("0.50")), 1u) << "the price typed was not sent\n" << Logs();
  EXPECT_EQ(Matches(CreatedAt("0.10")), 1u) << "the order's previous price was sent again";
  EXPECT_GE(Matches(ConfirmedAt("0.50")), 1u) << Logs();
  EXPECT_EQ(Matches(ConfirmedAt("0.10")), confirmed10) << "the order's previous price was confirmed";
  EXPECT_TRUE(XDriver::PollUntil([&] { return Matches(AcknowledgedAt("0.50")) == 1; }, kDeadline)) << Logs();
  EXPECT_GE(Count(Logs(), "CANCELED"), 1u) << Logs();
  Snap("modification-sent");
  ASSERT_TRUE(app_.Running()) << AppErr();
}
