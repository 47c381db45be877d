// What the personal alert windows show and decide, apart from the windows: the popup's note
// lines, main line, place and blink; the Alerts window's pending texts; the settings list's
// cells; the add dialog's line, price kinds and steps; the alert limit and the next day; and
// the alert map following a copy.
#include "ui/alerts/AlertTexts.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/IncrementSettings.h"
#include "tests/support/RecordingConfigLink.h"
#include "ui/frame/base/Increments.h"
#include "tests/support/FakeConfigHosts.h"


using nbconfig::AddAlert;
using nbconfig::AlertDesc;
using nbconfig::AlertParams;
using nbconfig::QVConfig;
using plat::POINT;
using nbui::alerts::AlertMapCopy;
using nbui::alerts::CopyAlertMap;
using nbui::alerts::StoreAlertMap;
namespace alerttext = nbui::alerts::alerttext;

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::SetScreenDpiProvider;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace {

using namespace alerttext;

TEST(AlertPopupText, NoteLinesBreakAtTheLastBlankBefore31) {
  const std::string thirty(30, 'x'), thirtyOne(31, 'y');
  struct Case {
    std::string note;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {thirty, {thirty}},
      {thirtyOne, {std::string(30, 'y'), "y"}},
      // The blank at 31 is not before 31: the break is at the one before.
      {"buy more when it gets there and sell the rest at noon", {"buy more when it gets there", "and sell the rest at noon"}},
      {"aaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", {"aaaa", std::string(36, 'b').substr(0, 30), "bbbbbb"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NoteLines(c.note), c.lines) << c.note;
}

TEST(AlertPopupText, MainLinePlaceAndBlink) {
  EXPECT_EQ(PopupLine("IBM", 120.5, 2, 0), "IBM $120.50");
  EXPECT_EQ(PopupLine("IBM", 120.5, 2, 1000000), "IBM $120.50 and vol. 1,000,000");
  EXPECT_EQ(PopupLine("IBM", 0, 2, 250000), "IBM vol. 250,000");
  EXPECT_EQ(PopupLine(".DJIA", 0, 2, 500), ".DJIA 0.00") << "an index shows its price, never a volume";
  EXPECT_EQ(BlinkPeriodMs(12.5), 750);
  EXPECT_EQ(BlinkPeriodMs(0), 1500);
  SetScreenDpiProvider([] { return std::make_pair(96, 96); });
  for (int open : {1, 2, 3}) {
    const POINT cascaded = PopupPlace(100, 200, open, true), stacked = PopupPlace(100, 200, open, false);
    EXPECT_EQ(cascaded.x, 100 + 25 * (open - 1));
    EXPECT_EQ(cascaded.y, 200 + 25 * (open - 1));
    EXPECT_EQ(stacked.x, 100);
    EXPECT_EQ(stacked.y, 200);
  }
  SetScreenDpiProvider(nullptr);
}

TEST(AlertRowText, PendingTexts) {
  EXPECT_EQ(PendingText({"IBM", 12.5, 0, 0}), "Pending Price Alert IBM $12.50");
  EXPECT_EQ(PendingText({"IBM", 1234.5678, 0, 0}), "Pending Price Alert IBM $1,234.5678");
  EXPECT_EQ(PendingText({"IBM", 12.5, 1000, 0}), "Pending Volume Alert IBM 1,000") << "the volume wins";
}

TEST(AlertListText, Cells) {
  AlertParams bid;
  bid.priceSource = 1;
  EXPECT_EQ(ListPrice({"ABC", 12.5, 0, 0}, bid, 2), "12.50 Bid");
  EXPECT_EQ(ListPrice({"ABC", 12.5, 0, 0}, bid, 4), "12.5000 Bid") << "the symbol's decimals";
  EXPECT_EQ(ListPrice({"ABC", 0, 500, 0}, bid, 2), "") << "a volume alert";
  EXPECT_EQ(ListPrice({".DKIDX", -3.5, 0, 0}, bid, 2), "-3.50") << "an index shows no price kind";
  EXPECT_EQ(ListPrice({"ABC", -1, 0, 0}, bid, 2), "");
  EXPECT_EQ(ListVolume(12500), "12,500");
  EXPECT_EQ(ListVolume(0), "");
  AlertParams p;
  EXPECT_EQ(ListExpiry(p), "");
  p.expiryYear = 2030;
  p.expiryMonth = 7;
  p.expiryDay = 15;
  EXPECT_EQ(ListExpiry(p), "7/15/2030");
  EXPECT_EQ(SoundName(3), "Exclamation");
  EXPECT_EQ(SoundName(0), "No Sound");
  EXPECT_EQ(SoundName(9), "");
  EXPECT_EQ(AlertColourOf(nullptr, 1), 0xFF00FFu);
  EXPECT_EQ(AlertColourOf(nullptr, 5), 0xFFFFFFu) << "an index outside the colours";
}

TEST(AlertDialogText, ConfirmationLinesKindsAndSteps) {
  EXPECT_EQ(ConfirmLine("ABCD", 21.5, 2, 0, "added to alerts"), "ABCD $21.50 added to alerts");
  EXPECT_EQ(ConfirmLine("ABCD", 21.5, 4, 0, "added to alerts"), "ABCD $21.5000 added to alerts");
  EXPECT_EQ(ConfirmLine("ABCD", 0, 2, 1500000, "added to alerts"), "ABCD vol. 1,500,000 added to alerts");
  EXPECT_EQ(ConfirmLine("ABCD", 22, 3, 0, "alert updated"), "ABCD $22.000 alert updated");
  EXPECT_EQ(ConfirmLine("ABCD", 22, 3, 0, ""), "ABCD $22.000 ");
  // Last -> Bid -> Ask -> Last forward; back the other way.
  EXPECT_EQ(NextPriceKind(100, true), 101);
  EXPECT_EQ(NextPriceKind(102, true), 100);
  EXPECT_EQ(NextPriceKind(100, false), 102);
  // The stored increments: 98 is a cent, 99 no step; a size of 0 steps by 100.
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  struct Case {
    double stored;
    double step;
  } cases[] = {{0.25, 0.25}, {98, 0.01}, {99, 0}};
  for (const Case& c : cases) {
    nbtest::SetPriceStep(config, 0, c.stored);
    EXPECT_DOUBLE_EQ(PriceStep(&config, true, false, false, false), c.step) << c.stored;
    EXPECT_DOUBLE_EQ(PriceStep(&config, false, false, false, false), -c.step) << c.stored;
  }
  EXPECT_EQ(SteppedVolume(&config, "", true, false, false, false), 100);
  EXPECT_EQ(SteppedVolume(&config, "50", false, false, false, false), 0) << "never below 0";
  nbtest::SetSizeStep(config, 1, 250);  // Shift
  EXPECT_EQ(SteppedVolume(&config, "1000", true, false, true, false), 1250);
  // A step to 0 or below is refused and leaves the price.
  double p = 0.25;
  EXPECT_FALSE(AddToPrice(p, -0.25));
  EXPECT_DOUBLE_EQ(p, 0.25);
  EXPECT_TRUE(AddToPrice(p, -0.05));
  EXPECT_DOUBLE_EQ(p, 0.2);
}

TEST(AlertDialogText, LimitAndTheNextMarketDay) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  EXPECT_EQ(AlertLimit(config), 500u);
  config.Rights().ApplyMaxLimits.Set(true, false);
  EXPECT_EQ(AlertLimit(config), 50u);
  config.Settings().MaxLimitAlerts.Set(0, false);
  EXPECT_EQ(AlertLimit(config), 500u) << "a maximum of 0 does not apply";
  config.Settings().MaxLimitAlerts.Set(600, false);
  EXPECT_EQ(AlertLimit(config), 500u) << "nor one above the limit";
  // 31 December 2030, 15:00 in New York: the next day is 1 January 2031.
  const int64_t local = DaysFromCivil(2030, 12, 31) * kTicksPerDay + 15 * 3600 * int64_t{10000000};
  const int64_t utc = ConvertTime(local, MarketTimeZone(), UtcTimeZone());
  int16_t y = 0;
  uint8_t m = 0, d = 0;
  DayAfter(utc, y, m, d);
  EXPECT_EQ(y, 2031);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
}

// The map follows the copy: changed and new entries stored, missing ones removed; equal ones
// send nothing; a new entry whose expiry day has begun is dropped.
TEST(AlertMapCopyTest, StoreFollowsTheCopy) {
  nbtest::RecordingLink link;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  config.SetServiceLink(&link);
  config.Init();
  auto& map = config.Alerts()->AlertMap;
  AlertParams keep, change;
  change.note = "before";
  AddAlert(map, {"IBM", 10, 0, 0}, keep);
  AddAlert(map, {"MSFT", 20, 0, 0}, change);
  AddAlert(map, {"GONE", 30, 0, 0}, keep);
  link.Clear();
  AlertMapCopy copy = CopyAlertMap(map);
  ASSERT_EQ(copy.size(), 3u);
  copy.erase(AlertDesc{"GONE", 30, 0, 0});
  copy[AlertDesc{"MSFT", 20, 0, 0}].note = "after";
  copy[AlertDesc{"NEW", 5, 0, 0}] = keep;
  AlertParams old;
  old.expiryYear = 2001;
  copy[AlertDesc{"OLD", 5, 0, 0}] = old;
  StoreAlertMap(map, copy);
  EXPECT_EQ(map.Size(), 3u);
  EXPECT_NE(map.Find({"NEW", 5, 0, 0}), nullptr);
  EXPECT_EQ(map.Find({"OLD", 5, 0, 0}), nullptr) << "its expiry day has begun";
  EXPECT_EQ(map.Find({"GONE", 30, 0, 0}), nullptr);
  EXPECT_EQ(map.Find({"MSFT", 20, 0, 0})->value.note, "after");
  // Nothing was sent for the untouched IBM row.
  for (const auto& row : link.updates)
    for (const auto& field : row) EXPECT_EQ(field.find("IBM"), std::string::npos);
}

}  // namespace
