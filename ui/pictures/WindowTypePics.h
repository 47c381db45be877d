#pragma once
// The icons of the window types that draw from plain shapes: fixed colours, no parameters
// but a variant flag where one is named. MakeWindowTypePic finds one by the name the window
// factory and the test window's gallery use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

// Two chevrons and a slash.
class HTMLPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A green arrow up beside a red arrow down.
class RNFPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A red arrow down onto a line.
class ShortRequestPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// The small price chart in white over a grey grid and a cyan area.
class ChartPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A yellow bell.
class AlertsPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// An abacus: three rods with three beads each, one, three and two of them pushed left.
class AccountPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Two books lying on each other, seen from above at a slant.
class BooksPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A grey dollar sign, with the background over faint chains of buy and sell marks.
class TimeAndSalesPic : public nbui::draw::BitmapBits {
 public:
  explicit TimeAndSalesPic(bool background = false) : background(background) {}
  void Make(int32_t width, int32_t height) override;

  bool background;
};

// A table of text bars: the columned lists (orders, positions, watchlists) and the news.
class ColumnedPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};
class NewsPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Chains of green and red marks in their full colours.
class ChainPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A level-2 book of stacked blocks in one of three palettes (0, 1, 2).
class L2Pic : public nbui::draw::BitmapBits {
 public:
  explicit L2Pic(int32_t palette) : palette(palette) {}
  void Make(int32_t width, int32_t height) override;

  int32_t palette;
};

// A book, a chart and a table: a new group of windows.
class NewGroupPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Striped lists: green and red rows of four columns, or yellow, cyan and grey rows of two.
class TickerAlertPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};
class MessagesPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Order keys: two rows of three (mode 0), two keys over two bars (1), a list above a key row
// (2), three rows over faint chains (3); any other mode draws nothing.
class OrderEntryPic : public nbui::draw::BitmapBits {
 public:
  explicit OrderEntryPic(int32_t mode) : mode(mode) {}
  void Make(int32_t width, int32_t height) override;

  int32_t mode;
};

// Two buttons and a pointer.
class HotButtonsPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A ring chart of five segments; its radii come from the width, so a wide picture cuts it.
class FundamentalsPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A half ring from red over grey to green with a needle at value (0 left, 1 right).
class CASentimentOdometerPic : public nbui::draw::BitmapBits {
 public:
  explicit CASentimentOdometerPic(double value) : value(value) {}
  void Make(int32_t width, int32_t height) override;

  double value;
};

// A balance with the red pan lower than the green one.
class OrderImbalancesPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A magnifier over a bar chart.
class MostActivePic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A yellow lightning bolt, placed by the width alone (a wide picture cuts it).
class VexscanPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Three ranking stars, green for the top ten, red for the bottom ten.
class CATopBot10SentimentPic : public nbui::draw::BitmapBits {
 public:
  explicit CATopBot10SentimentPic(bool top) : top(top) {}
  void Make(int32_t width, int32_t height) override;

  bool top;
};

// The small chart with an empty red-tinted and a full green-tinted star.
class CAIntradaySentimentPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// An amber speech bubble with its tail down to the left, placed from the top-left corner.
class CASentimentTopicsPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A ledger sheet with wavy top and bottom edges and three lines of text, a second sheet
// behind it.
class PositionsPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A green arch with three arcs beneath it, turned to point down to the left and set in the
// lower left of the picture.
class CAEarningsWatcherPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A person with a check badge, green for long accounts, red for short ones, in the square
// of the smaller side at the bottom right.
class CAAccurateAccountsPic : public nbui::draw::BitmapBits {
 public:
  explicit CAAccurateAccountsPic(bool longAccounts) : longAccounts(longAccounts) {}
  void Make(int32_t width, int32_t height) override;

  bool longAccounts;
};

// A cyan ring whose top-right and bottom-left quarters run out into square corners.
class VerolithPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A cyan speech bubble with a lightning bolt cut out of it.
class AIChatPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Per channel, alpha included, the mean of two colours rounded half up.
nbui::draw::GraphicsUnits::argb_color MixHalf(nbui::draw::GraphicsUnits::argb_color x, nbui::draw::GraphicsUnits::argb_color y);

// The picture a window type shows, by its name with arguments ("HTMLPic",
// "CATopBot10SentimentPic(true)"); null for a name without a drawn picture.
std::shared_ptr<nbui::draw::BitmapBits> MakeWindowTypePic(const std::string& name);
// Every name MakeWindowTypePic knows, in name order.
std::vector<std::string> WindowTypePicNames();

}  // namespace nbui::pictures
