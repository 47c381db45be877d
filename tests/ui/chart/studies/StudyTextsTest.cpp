// The chart's number and time texts, the grid step and the live band.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/chart/studies/StudyTexts.h"

namespace chartstudies = nbui::chart::chartstudies;

namespace studytextstest {

using namespace chartstudies;

// 2026-03-02 14:30 UTC, a Monday, 9:30 Eastern.
constexpr int64_t kOpen = 17'724'618'000'000'000;

TEST(StudyTexts, NumbersPricesValuesAndVolumes) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {FormatPrice(1.5), "1.50"},
      {FormatPrice(1.23456), "1.2346"},
      {FormatPrice(1.2), "1.20"},
      {FormatPrice(-1234.5), "-1,234.50"},
      {FormatPricePlain(1234567.891), "1234567.891"},
      {FormatPrice(std::numeric_limits<double>::infinity()), "inf"},
      {FormatPrice(-std::numeric_limits<double>::infinity()), "-inf"},
      {FormatPrice(std::nan("")), "nan"},
      {SplitValueText(1234.5, 5).whole, "1,234"},
      {SplitValueText(1234.5, 5).fraction, "50"},
      {SplitValueText(1.23456, 0.05).whole, "1"},
      {SplitValueText(1.23456, 0.05).fraction, "2346"},
      {FormatValue(0.125, -1), "0.13"},  // a wide range either way: two decimals, half away from zero
      {FormatVolume(999.5), "1,000"},    // the plain form rounds, no suffix
      {FormatVolume(1000), "1.0K"},
      {FormatVolume(1234567), "1.2M"},
      {FormatVolume(999999.99), "1,000.0K"},  // compared with 999999.99999999, not 1e6
      {FormatVolume(5e9), "5.0B"},
      {FormatVolume(2.5e12), "2.5T"},
      {SplitVolumeText(1234567).fraction, "2M"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StudyTexts, TimeLabelsAndTheForgivingReader) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {AxisTimeLabel(1, kOpen, false), "09:30"},
      {AxisTimeLabel(8, kOpen, true), "03/02"},
      {AxisTimeLabel(9, kOpen, false), "02"},
      {AxisTimeLabel(10, kOpen, false), "Mar"},
      {AxisTimeLabel(11, kOpen, false), "2026"},
      {AxisTimeLabel(12, kOpen, false), ""},
      {FullTimeLabel(3, kOpen), "Mon 09:30"},
      {FullTimeLabel(8, kOpen), "2026/03/02"},
      {FullTimeLabel(10, kOpen), "Mar 2026"},
      {FormatDateTimeText(kOpen), "2026-03-02 09:30"},
      {FormatDateTimeText(ParseDateTimeText("1960-13-40 25:61")), "1972-01-01 00:00"},
      {FormatDateTimeText(ParseDateTimeText("2026-03-02")), "2000-01-01 00:00"},  // three parts
      {FormatDateTimeText(ParseDateTimeText("2026-03-02 09:30:59 x")), "2026-03-02 09:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(ParseDateTimeText(FormatDateTimeText(kOpen)), kOpen);
}

TEST(StudyTexts, GridStepsAndTheLiveBand) {
  EXPECT_DOUBLE_EQ(NiceGridStep(101, 100, 50, 400), 0.2);  // x 0.125, p 0.1, e 1.25
  EXPECT_DOUBLE_EQ(NiceGridStep(200, 0, 50, 400), 25);     // e 2.5
  EXPECT_DOUBLE_EQ(NiceGridStep(130, 0, 50, 400), 20);     // x 16.25, e 1.625
  EXPECT_DOUBLE_EQ(NiceGridStep(100, 100, 50, 400), 1000);
  EXPECT_DOUBLE_EQ(NiceGridStep(101, 100, 50, 0), 1000);

  // Until its first price a band holds back nothing.
  RollingBand band(4);
  EXPECT_FALSE(band.HasPrices());
  EXPECT_EQ(band.Upper(), DBL_MAX);
  EXPECT_EQ(band.Lower(), -DBL_MAX);
  band.Add(10);
  EXPECT_TRUE(band.HasPrices());
  EXPECT_DOUBLE_EQ(band.Upper(), 10);
  EXPECT_DOUBLE_EQ(band.Lower(), 10);
  // Past ten prices it follows the last ten.
  std::vector<double> prices;
  for (int i = 0; i < 25; ++i) prices.push_back(100 + (i % 7) * 0.5);
  band.Reset(2);
  for (double p : prices) band.Add(p);
  double mean = 0;
  for (size_t i = prices.size() - 10; i < prices.size(); ++i) mean += prices[i] / 10;
  EXPECT_NEAR(band.Mean(), mean, 1e-9);
  EXPECT_GT(band.Upper(), band.Mean());
  EXPECT_NEAR(band.Upper() - band.Mean(), band.Mean() - band.Lower(), 1e-12);
  band.Reset(4);
  EXPECT_FALSE(band.HasPrices());
  EXPECT_EQ(band.Upper(), DBL_MAX);
  EXPECT_EQ(band.Lower(), -DBL_MAX);

  // A held range widens the edges, not the mean, until the band is emptied.
  band.Add(10);
  band.Hold(9.5, 10.2);
  EXPECT_DOUBLE_EQ(band.Lower(), 9.5);
  EXPECT_DOUBLE_EQ(band.Upper(), 10.2);
  EXPECT_DOUBLE_EQ(band.Mean(), 10);
  band.Add(10.1);
  EXPECT_DOUBLE_EQ(band.Lower(), 9.5);
  band.Add(20);  // a band wider than what it holds
  EXPECT_GT(band.Upper(), 20);
  band.Reset(4);
  band.Add(10);
  EXPECT_DOUBLE_EQ(band.Lower(), 10);
  EXPECT_DOUBLE_EQ(band.Upper(), 10);
}

}  // namespace studytextstest
