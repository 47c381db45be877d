// The chart on the road: a saved layout holds a chart beside the demo montage, in its group;
// it draws the simulator's daily bars of AAPL in the style's up and down colours and follows
// the moving market. A chart opened from "New" joins the montage's group and draws its bars,
// zooms with the wheel, and shows another symbol typed over it.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with a chart added to the first page's layout (with its toolbar).
// The chart's place on the screen: left, top, right and bottom.
fs::path ConfigWithChart(const fs::path& folder, bool toolbar = false,
                         const std::string& place = "500r_440r_1126r_765r") {
  // Its style holds, after the price and volume, an SMA(10) in red, Bollinger bands in cyan,
  // a MACD in yellow and an RSI(14) line in magenta (the style text within the window's
  // settings within the frame's fields, each level escaped as the program writes it).
  const std::string chart =
      "Detached0|2|NB Chart`20:V1:CS:Arial'14p'Arial'9p'1'1'1'1'1'1'1'1'0'13172680'16777215'6611300'3289855'1'1'"
      "pr\\5F\\5F1\\5F6611300\\5F3289855\\5F80\\5F1\\5F6611300;vl\\5F5\\5F6611300\\5F3289855\\5F80\\5F2\\5F6611300;"
      "sma\\5F10\\5F2\\5F255\\5F50\\5F1;bb\\5F20\\5F20\\5F16776960\\5F16776960\\5F16776960\\5F1;"
      "macd\\5F12\\5F26\\5F9\\5F65535\\5F16711680\\5F8421504\\5F1;rsi\\5F14\\5F2\\5F16711935\\5F1"
      "'1'1'Arial'10p'12p'1'0'0'0'0'0'0'0'0'or\\5F6611300\\5F3289855\\5F6611300\\5F3289855\\5F2\\5F1\\5F1'0'0,"
      + std::string(toolbar ? "STB:1," : "") + "LI:0_" + place + "_0_0_0_0_0_1_0\n";
  return DemoConfigWith(folder / (toolbar ? "config-chart-toolbar.txt" : "config-chart.txt"), chart);
}

// A colour as the chart's painters show it over its black background (alpha 220), 0xRRGGBB.
constexpr uint32_t Painted(uint32_t rgb) {
  return (((rgb >> 16) & 0xFF) * 220 / 255) << 16 | (((rgb >> 8) & 0xFF) * 220 / 255) << 8 | (rgb & 0xFF) * 220 / 255;
}

// The day bars' up and down candles in a shot of the chart (0x64E164 and 0x3232FF as
// COLORREFs, at the painters' alpha).
bool ShowsCandles(const Shot& s) {
  return ColourCount(s, Painted(0x64E164)) > 300 && ColourCount(s, Painted(0xFF3232)) > 300;
}

TEST_F(RoadTest, AChartDrawsTheSimulatorsBarsAndFollowsItsTrades) {
  StartSimAndSetInts(false, {"--config-data", ConfigWithChart(root_).string(), "--config-row-log"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin chart;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 626 && w.height == 325; }, chart))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsCandles(x_.GrabWindow(chart)); }, kDeadline)) << Logs();
  Snap("chart-from-layout", &chart);
  // The studies of its style, computed from the simulator's bars: the SMA (red as the screen
  // shows it) over the price pane and the RSI (magenta) in its own pane below.
  EXPECT_TRUE(XDriver::PollUntil(
      [&] {
        Shot s = x_.GrabWindow(chart);
        return ColourCount(s, Painted(0xFF0000)) > 40 && ColourCount(s, Painted(0xFF00FF)) > 40 &&
               ColourCount(s, Painted(0xFFFF00)) > 40;
      },
      kDeadline))
      << Logs();
  Snap("chart-studies", &chart);
  // The history came from the chart server: its login, then the request of the montage's symbol.
  EXPECT_NE(Logs().find("HistChart"), std::string::npos) << Logs();
  // The newest bar follows the market: the right end of the price pane changes.
  const int x = chart.x + chart.width - 130, y = chart.y + 30, w = 60, h = 180;
  const Shot before = x_.Grab(x, y, w, h);
  EXPECT_TRUE(WaitForChange(x, y, w, h, before)) << "the newest bar stood still";
  Snap("chart-following", &chart);
  // A double-click (above the studies' lines, so that none is picked) turns the crosshair on:
  // the price under it and the bar's time show in callouts on the two axes, their bodies a
  // seventh of the style's text colour (white) in its background (black). The RSI's pane has its guides: a dashed line at 50 and solid
  // ones at 70 and 30 where the pane reaches them, the foreground (0xC8FFC8) at alpha 120.
  {
    // Rows holding a run of 40 pixels of a callout's dark grey body: only the boxes make one.
    const auto framedRows = [](const Shot& s) {
      const auto body = [](uint32_t c) {
        const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>(c & 0xFF);
        return std::abs(r - 0x24) <= 3 && std::abs(g - 0x24) <= 3 && std::abs(b - 0x24) <= 3;
      };
      int rows = 0;
      for (int py = 0; py < s.height; ++py) {
        int run = 0, longest = 0;
        for (int px = 0; px < s.width; ++px) longest = std::max(longest, run = body(s.At(px, py)) ? run + 1 : 0);
        rows += longest >= 40 ? 1 : 0;
      }
      return rows;
    };
    const auto guidePixels = [](const Shot& s) {
      constexpr int kGuide[] = {0xC8 * 120 / 255, 0xFF * 120 / 255, 0xC8 * 120 / 255};
      int n = 0;
      for (int py = 0; py < s.height; ++py)
        for (int px = 0; px < s.width; ++px) {
          const uint32_t c = s.At(px, py);
          const int rgb[] = {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
          bool near = true;
          for (int k = 0; k < 3; ++k) near = near && std::abs(rgb[k] - kGuide[k]) <= 3;
          n += near ? 1 : 0;
        }
      return n;
    };
    const Shot plain = x_.GrabWindow(chart);
    EXPECT_GT(guidePixels(plain), 100) << "the RSI's guide lines";
    const int before = framedRows(plain);
    x_.DoubleClick(chart.x + 80, chart.y + 52);
    EXPECT_TRUE(XDriver::PollUntil([&] { return framedRows(x_.GrabWindow(chart)) >= before + 3; }, kDeadline))
        << "no axis boxes under the crosshair";
    Snap("chart-crosshair-boxes", &chart);
    x_.DoubleClick(chart.x + 80, chart.y + 52);
    EXPECT_TRUE(XDriver::PollUntil([&] { return framedRows(x_.GrabWindow(chart)) <= before; }, kDeadline));
  }
  // "Chart Parameters" on the chart's menu opens its settings on that page.
  {
    XWin dialog;
    bool shown = false;
    for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
      const std::vector<Window> known = KnownWindows();
      x_.Click(chart.x + chart.width / 2, chart.y + chart.height / 2, 3);
      XWin menu;
      if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 400; }, menu, 10s)) continue;
      if (bool closed = false; !WaitUntilStill(menu, &closed)) {
        if (closed) continue;
        break;
      }
      Snap("chart-menu", &menu);
      x_.Click(menu.x + menu.width / 2, menu.y + 233);
      shown = XDriver::PollUntil([&] { return Count(Logs(), kPagePlaces) > 0; }, 15s);
      if (!shown) x_.Key("Escape");
    }
    ASSERT_TRUE(shown && WaitForWindow([](const XWin& w) { return w.name == "Settings"; }, dialog) &&
                WaitUntilStill(dialog))
        << x_.Describe() << Logs();
    // The page shows once its document has painted over the white of the empty control.
    const double unit = dialog.width / 780.0;
    const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
    const double down = PageDown(dialog) - 20;  // the page sits lower with a third row of tabs
    // The empty control is white all over; a drawn page keeps at most a few white boxes and
    // circles (the Display page's radio buttons are a fifth of this strip).
    const int pageX = dialog.x + px(60), pageY = dialog.y + px(200 + down), pageW = px(200), pageH = px(40);
    const auto paintedOver = [&] { return ColourCount(x_.Grab(pageX, pageY, pageW, pageH), 0xFFFFFF) < pageW * pageH / 2; };
    EXPECT_TRUE(XDriver::PollUntil(paintedOver, kDeadline));
    Snap("chart-settings", &dialog);
    // A name typed over the buttons' list (Tab hands it to the page, which enables "Add") and
    // "Add": a parameter button that reaches the simulator at once.
    const std::regex stored("config-row demo\\|AChartParams\\|Weekly\\|");
    // Typed again on each try: under load the page can take the focus after the first keys went.
    bool added = false;
    for (auto until = road::Clock::now() + kDeadline; !added && road::Clock::now() < until;) {
      x_.Click(dialog.x + px(480), dialog.y + px(124 + down));
      x_.Key("a", {"Control_L"});
      x_.Type("Weekly");
      x_.Key("Tab");
      x_.Click(dialog.x + px(386), dialog.y + px(142 + down));
      added = XDriver::PollUntil([&] { return std::regex_search(SimOut(), stored); }, 5s);
    }
    EXPECT_TRUE(added) << SimOut();
    Snap("chart-settings-added", &dialog);
    // The Studies tab: "Add" puts the block's average on the chart at once, in the colour the
    // page offers next (beside the layout's four studies the fifth of its palette, orange,
    // drawn over the bands' middle line); Cancel takes it off again.
    const auto orangeIn = [&](int x, int y, int w, int h) {
      const Shot s = x_.Grab(x, y, w, h);
      int n = 0;
      for (int py = 0; py < s.height; ++py)
        for (int px = 0; px < s.width; ++px) {
          const uint32_t c = s.At(px, py);
          n += (c >> 16) >= 200 && ((c >> 8) & 0xFF) >= 140 && ((c >> 8) & 0xFF) <= 200 && (c & 0xFF) <= 40;
        }
      return n;
    };
    // Counted over the chart's panes below the dialog (the page's own colour cell is orange
    // too, and so is the toolbar's picture of the average added below).
    const int top = std::max(chart.y + 60, dialog.y + dialog.height);
    const auto orange = [&] { return orangeIn(chart.x, top, chart.width, chart.y + chart.height - top); };
    const int before = orange();
    {
      // The tab where the dialog's log says it is.
      const std::string logs = Logs();
      const size_t at = logs.rfind(kPagePlaces);
      const std::string line = logs.substr(at, logs.find('\n', at) - at);
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, std::regex(" Studies=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);"))) << line;
      x_.Click(dialog.x + std::stoi(m[1]) + std::stoi(m[3]) / 2, dialog.y + std::stoi(m[2]) + std::stoi(m[4]) / 2);
    }
    // The page is there once its colour cell shows the offer.
    EXPECT_TRUE(XDriver::PollUntil([&] { return orangeIn(dialog.x, dialog.y, dialog.width, dialog.height) > 50; },
                                   kDeadline));
    Snap("chart-studies-page", &dialog);
    bool drawn = false;
    for (auto until = road::Clock::now() + kDeadline; !drawn && road::Clock::now() < until;) {
      x_.Click(dialog.x + px(262), dialog.y + px(136 + down));
      drawn = XDriver::PollUntil([&] { return orange() > before + 40; }, 5s);
    }
    EXPECT_TRUE(drawn) << "before " << before << " now " << orange();
    Snap("chart-studies-added");
    // "Add to Toolbar": the next average goes last on the toolbar, at the simulator at once.
    const std::regex tool("config-row demo\\|AChartTools\\|[0-9]+\\|sma_20_");
    EXPECT_TRUE(ClickUntilSimHolds(dialog.x + px(326), dialog.y + px(136 + down), tool)) << SimOut();
    // The chart's other tabs open their pages, which paint over the empty control's white.
    const std::string logs = Logs();
    const size_t at = logs.rfind(kPagePlaces);
    const std::string line = logs.substr(at, logs.find('\n', at) - at);
    for (const char* page : {"Display", "Style", "Tools", "Trading"}) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, std::regex(std::string(" ") + page + "=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);")))
          << line;
      const Shot shown = x_.GrabWindow(dialog);
      x_.Click(dialog.x + std::stoi(m[1]) + std::stoi(m[3]) / 2, dialog.y + std::stoi(m[2]) + std::stoi(m[4]) / 2);
      ASSERT_TRUE(WaitForChange(dialog.x, dialog.y, dialog.width, dialog.height, shown)) << page;
      EXPECT_TRUE(XDriver::PollUntil(paintedOver, kDeadline)) << page << "\n" << WebLines();
      ASSERT_TRUE(WaitUntilStill(dialog)) << page;
      Snap(std::string("chart-settings-") + page, &dialog);
      if (std::string(page) != "Tools") continue;
      // "Add" with the first choice (a segment in the swatch's grey): the next tool reaches
      // the simulator at once.
      const std::regex tool("config-row demo\\|AChartTools\\|[0-9]+\\|tl_");
      EXPECT_TRUE(ClickUntilSimHolds(dialog.x + px(453), dialog.y + px(179 + down), tool)) << SimOut();
      Snap("chart-settings-tool-added", &dialog);
    }
    CancelDialog(dialog);
    EXPECT_TRUE(XDriver::PollUntil([&] { return orange() <= before + 5; }, kDeadline)) << orange();
  }

  // "New" on the menu bar offers the chart; it opens empty and draws once a symbol is typed
  // over it.
  XWin frame;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
  XWin fresh;
  bool opened = false;
  for (auto until = road::Clock::now() + kDeadline; !opened && road::Clock::now() < until;) {
    const std::vector<Window> known = KnownWindows();
    const size_t placed = Count(Logs(), "MENU: Item Places:");
    x_.Click(frame.x + 52, frame.y + 72);
    XWin menu;
    if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 100; }, menu, 10s)) continue;
    ASSERT_TRUE(WaitUntilStill(menu));
    Snap("chart-new-menu", &menu);
    if (!XDriver::PollUntil([&] { return Count(Logs(), "MENU: Item Places:") > placed; }, 10s)) {
      x_.Key("Escape");
      continue;
    }
    // The item, where the program's debug log says it is ("MENU: Item Places:"), is clicked
    // once it shows it is under the pointer.
    const std::string logs = Logs();
    const size_t places = logs.rfind("MENU: Item Places:");
    const size_t item = places == std::string::npos ? places : logs.find(" Chart=", places);
    int ix = 0, iy = 0, iw = 0, ih = 0;
    if (item == std::string::npos || std::sscanf(logs.c_str() + item + 7, "%d,%d,%d,%d", &ix, &iy, &iw, &ih) != 4) {
      x_.Key("Escape");
      continue;
    }
    const int rowX = ix + iw / 2, rowW = iw / 2 - 4, rowY = iy + ih / 2 - 4, rowH = 8;
    const Shot row = x_.Grab(rowX, rowY, rowW, rowH);
    x_.MoveTo(ix + iw / 2, iy + ih / 2);
    WaitForChange(rowX, rowY, rowW, rowH, row);
    x_.Click(ix + iw / 2, iy + ih / 2);
    opened = WaitForWindow(
        [&](const XWin& w) { return !Among(known, w) && w.id != menu.id && w.width >= 626 && w.height >= 325; }, fresh,
        15s);
    if (!opened) x_.Key("Escape");
  }
  ASSERT_TRUE(opened) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(fresh));
  // It joins the montage's group and draws its symbol's bars.
  auto candles = [&] { return ShowsCandles(x_.GrabWindow(fresh)); };
  ASSERT_TRUE(XDriver::PollUntil(candles, kDeadline)) << Logs() << AppErr();
  Snap("chart-new", &fresh);
  // The older half of the bars moves only when the view does: a wheel notch towards the
  // trader shows fewer bars.
  const int oldX = fresh.x + 8, oldY = fresh.y + 40, oldW = fresh.width / 2 - 8, oldH = fresh.height / 2;
  x_.MoveTo(fresh.x + fresh.width / 2, fresh.y + fresh.height / 2);
  Shot older = x_.Grab(oldX, oldY, oldW, oldH);
  x_.Wheel(-1);
  EXPECT_TRUE(WaitForChange(oldX, oldY, oldW, oldH, older)) << "the wheel changed nothing";
  Snap("chart-new-zoomed", &fresh);
  // A symbol typed over the chart replaces the bars.
  bool replaced = false;
  for (auto until = road::Clock::now() + kDeadline; !replaced && road::Clock::now() < until;) {
    older = x_.Grab(oldX, oldY, oldW, oldH);
    x_.Click(fresh.x + fresh.width / 2, fresh.y + fresh.height / 2);
    x_.Type("MSFT");
    x_.Key("Return");
    replaced = WaitForChange(oldX, oldY, oldW, oldH, older) &&
               XDriver::PollUntil([&] { return Logs().find("MSFT") != std::string::npos; }, 15s);
  }
  ASSERT_TRUE(replaced) << Logs() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil(candles, kDeadline));
  Snap("chart-new-msft", &fresh);
  ASSERT_TRUE(app_.Running()) << AppErr();
}

// The layout's chart with its toolbar: its first tool draws a ray with two clicks.
TEST_F(RoadTest, AChartsToolbarRayIsDrawnWithTwoClicks) {
  StartSimAndSetInts(false, {"--config-data", ConfigWithChart(root_, true).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin chart;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 626 && w.height == 325; }, chart))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsCandles(x_.GrabWindow(chart)); }, kDeadline)) << Logs();
  ASSERT_TRUE(WaitUntilStill(chart));
  Snap("chart-toolbar", &chart);
  // The first default tool, a solid ray in grey as light as the foreground (0xE4E4E4 at alpha
  // 240: 0xD6D6D6 over the black background), drawn from a click over the older bars to one
  // over the newer.
  // Its pixels: that grey with a sixteenth of what lies under it.
  auto isRay = [](uint32_t c) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return std::min({r, g, b}) >= 0xD0 && std::max({r, g, b}) <= 0xF0 && std::max({r, g, b}) - std::min({r, g, b}) <= 16;
  };
  // Counted over the price pane only (below the header's figures, left of the price labels):
  // the caption's text lightens when the toolbar's click activates the window.
  auto rayCount = [&](const Shot& s) {
    int n = 0;
    for (int py = 80; py < std::min(s.height, 190); ++py)
      for (int px = 0; px < std::min(s.width, 530); ++px) n += isRay(s.At(px, py));
    return n;
  };
  const int before = rayCount(x_.GrabWindow(chart));
  bool drawn = false;
  for (auto until = road::Clock::now() + kDeadline; !drawn && road::Clock::now() < until;) {
    // Under the window's title: the toolbar's first button. Its press reaches the chart through
    // a posted call, which can come after a click already queued; the chart is clicked once the
    // tool has started.
    const size_t started = Count(Logs(), "trend line tool started");
    x_.Click(chart.x + 35, chart.y + 27);
    ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "trend line tool started") > started; }, kDeadline))
        << Logs();
    // The first point is taken once the ray's preview runs from it through the pointer (near
    // its middle point: the points snap to their bars' centres and prices).
    auto through = [&] {
      const Shot s = x_.GrabWindow(chart);
      if (rayCount(s) <= before + 150) return false;
      for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
          if (isRay(s.At(225 + dx, 125 + dy))) return true;
      return false;
    };
    x_.Click(chart.x + 150, chart.y + 150);
    x_.MoveTo(chart.x + 300, chart.y + 100);
    if (XDriver::PollUntil(through, 5s)) {
      x_.Click(chart.x + 300, chart.y + 100);
      x_.MoveTo(chart.x + 320, chart.y + 200);  // a placed ray stays where it was put
      drawn = XDriver::PollUntil(through, 10s);
    }
    if (!drawn) x_.Key("Escape");
  }
  ASSERT_TRUE(drawn) << Logs() << AppErr();
  Snap("chart-ray", &chart);
  ASSERT_TRUE(app_.Running()) << AppErr();
}
