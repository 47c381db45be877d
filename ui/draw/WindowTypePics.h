#pragma once
// The icons of the window types that draw from plain shapes: fixed colours, no parameters
// but a variant flag where one is named. MakeWindowTypePic finds one by the name the window
// factory and the test window's gallery use.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

// Two chevrons and a slash.
class HTMLPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A green arrow up beside a red arrow down.
class RNFPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A red arrow down onto a line.
class ShortRequestPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// The small price chart in white over a grey grid and a cyan area.
class ChartPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A yellow bell.
class AlertsPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// An abacus: three rods with three beads each, one, three and two of them pushed left.
class AccountPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Two books lying on each other, seen from above at a slant.
class BooksPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A grey dollar sign.
class TimeAndSalesPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A balance with the red pan lower than the green one.
class OrderImbalancesPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A magnifier over a bar chart.
class MostActivePic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// A yellow lightning bolt, placed by the width alone (a wide picture cuts it).
class VexscanPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Three ranking stars, green for the top ten, red for the bottom ten.
class CATopBot10SentimentPic : public BitmapBits {
 public:
  explicit CATopBot10SentimentPic(bool top) : top(top) {}
  void Make(int32_t width, int32_t height) override;

  bool top;
};

// The small chart with an empty red-tinted and a full green-tinted star.
class CAIntradaySentimentPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// An amber speech bubble with its tail down to the left, placed from the top-left corner.
class CASentimentTopicsPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

// Per channel, alpha included, the mean of two colours rounded half up.
GraphicsUnits::argb_color MixHalf(GraphicsUnits::argb_color x, GraphicsUnits::argb_color y);

// The picture a window type shows, by its name with arguments ("HTMLPic",
// "CATopBot10SentimentPic(true)"); null for a name without a drawn picture.
std::shared_ptr<BitmapBits> MakeWindowTypePic(const std::string& name);

}  // namespace OffDrawGraphics
