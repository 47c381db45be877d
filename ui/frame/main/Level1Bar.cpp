/*
 * Keeps a row of text elements and an arrow in step with the market data of one symbol. SetQuote
 * and CopyFrom attach the bar as an observer, and accepted messages reach Draw through
 * HandleMessage and HandleMessageType. Draw copies the data into a Snapshot and lays the row out
 * from left to right only when that copy, the font or a colour differs from the last layout. The
 * elements are made once in the constructor and changed in place afterwards. Arrow pictures come
 * from a cache shared by the bars.
 */
#include "ui/frame/main/Level1Bar.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "Business/secmaster/MarketData.h"
#include "runtime/DpiPoints.h"
#include "runtime/NumberText.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/draw/WindowService.h"
#include "ui/draw/layer_base.h"

using nbrt::Message;

namespace nbui::frame {

using plat::POINT;
using plat::RECT;
using nbui::draw::DEConstODBitmap;
using nbui::draw::DETextInRect;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::SignMode;

namespace MarketData = nbsecmaster::MarketData;

namespace {

// A filled triangle pointing up (direction 0) or down (2), cached per colour and size.
class TickArrowPic : public nbui::draw::BitmapBits {
 public:
  TickArrowPic(COLORREF colour, int direction) : colour_(colour), direction_(direction) {}
  void Make(int32_t w, int32_t h) override {
    // The base call comes first because the triangle is rendered into the pixels it provides.
    BitmapBits::Make(w, h);
    if (pixels == nullptr) return;
    using nbui::draw::PointD;
    // Insets leave a margin around the triangle: for a 20 by 20 picture the corners lie at x 3 and
    // 17, y 4 and 16, with the tip at x 10. Both strips repeat their first point to close the
    // outline.
    const double l = w * 0.15, r = w * 0.85, t = h * 0.2, b = h * 0.8, c = w / 2.0;
    nbui::draw::layer_base layer = nbui::draw::layer_base::FromRgb(colour_);
    if (direction_ == 0)
      layer.AddLineStrip({PointD{l, b}, PointD{c, t}, PointD{r, b}, PointD{l, b}}, true);
    else
      layer.AddLineStrip({PointD{l, t}, PointD{r, t}, PointD{c, b}, PointD{l, t}}, true);
    layer.Render(GetView(), RECT{0, 0, w, h}, false, true);
  }

 private:
  COLORREF colour_;
  int direction_;
};

// The lock covers both the lookup and the first drawing, so two threads cannot render the same key
// twice. The map holds an owning pointer, so a picture stays cached after the last bar drops it.
std::shared_ptr<const nbui::draw::BitmapBits> SharedArrow(COLORREF colour, int32_t size, int direction) {
  static std::mutex lock;
  static std::map<std::tuple<COLORREF, int32_t, int>, std::shared_ptr<TickArrowPic>> cache;
  std::lock_guard<std::mutex> g(lock);
  // A new key inserts an empty pointer, and the reference lets the block below fill that same
  // entry.
  auto& pic = cache[{colour, size, direction}];
  if (!pic) {
    pic = std::make_shared<TickArrowPic>(colour, direction);
    pic->Make(size, size);
  }
  return pic;
}

// One measurer per thread, built at first use, so measuring needs no lock.
nbui::draw::TextMeasurer& Measurer() {
  thread_local nbui::draw::TextMeasurer measurer(RECT{});
  return measurer;
}

int32_t TextWidth(const std::string& s, const nbui::draw::TextFont* font) {
  return Measurer().GetTextExtent(s, font).cx;
}

bool SameDouble(double a, double b) { return a == b; }  // NaN counts as different

}  // namespace

// With 2 to 4 decimals, 1234.5 is first written as "1,234.50"; mode 1 returns that, mode 0 cuts it
// to "1,234" and mode 3 keeps "50".
std::string FormatNumber(double value, int32_t minDecimals, int32_t maxDecimals, int32_t mode, char point,
                         char separator, bool plusSign) {
  const NumberStyle style{minDecimals, maxDecimals, true, separator != 0,
                          plusSign ? SignMode::kPlusIfPositive : SignMode::kMinusOnly, separator, point};
  NumberBuffer buffer;
  const std::string_view text = FormatNumberText(buffer, value, style);
  // The point is sought only when decimals are allowed, so with maxDecimals 0 a separator of the
  // same character is not taken for it. Without a cut, mode 0 keeps the whole text and mode 3
  // gives an empty one.
  const size_t cut = maxDecimals > 0 ? text.rfind(point) : std::string_view::npos;
  if (mode == 3) return cut == std::string_view::npos ? std::string() : std::string(text.substr(cut + 1));
  return std::string(mode == 1 ? text : text.substr(0, cut));
}

// A NaN in a compared number makes two snapshots unequal, so Draw then repeats the layout on each
// call.
bool Level1Bar::Snapshot::operator==(const Snapshot& o) const {
  return symbol == o.symbol && SameDouble(last, o.last) && SameDouble(previousClose, o.previousClose) &&
         SameDouble(change, o.change) && tick == o.tick && SameDouble(bidSize, o.bidSize) &&
         SameDouble(askSize, o.askSize) && SameDouble(askPrice, o.askPrice) && SameDouble(bidPrice, o.bidPrice) &&
         volume == o.volume && hasQuote == o.hasQuote && isIndex == o.isIndex;
}

Level1Bar::Level1Bar(nbui::draw::WindowService* s, nbmarketdata::MarketDataHost& host) : service(s), marketData(host) {
  static const nbui::draw::TextFont kArial{"Arial", DpiPoints::ToPixels(12.0), 400, false, false};
  const int32_t h = DpiPoints::ToPixels(10);
  int32_t left = 0;
  // Each call starts where the previous one ended, so the order of the calls sets the initial
  // columns. The arrow takes no space here; Draw later replaces these rectangles.
  const auto make = [&](int32_t widthPoints, int32_t flags) {
    const int32_t w = DpiPoints::ToPixels(widthPoints);
    auto t = std::make_shared<DETextInRect>("", RECT{left, 0, left + w, h}, &kArial, 0xFFFFFF, flags);
    left += w;
    return t;
  };
  priceText = make(70, 0x26);
  decimalsText = make(70, 0x24);
  tickArrow = std::make_shared<DEConstODBitmap>(RECT{}, nullptr);
  changeText = make(60, 0x24);
  sizesText = make(140, 0x25);
  volumeText = make(70, 0x25);
  // Without a service the elements still exist, so Draw can fill them without checking each
  // pointer.
  if (service != nullptr) {
    service->AddElement(priceText);
    service->AddElement(decimalsText);
    service->AddElement(tickArrow);
    service->AddElement(changeText);
    service->AddElement(sizesText);
    service->AddElement(volumeText);
  }
}

Level1Bar::~Level1Bar() {
  // The data is shared and may outlive the bar, so it must not keep a pointer to a destroyed
  // observer.
  if (data) data->Detach(this);
}

void Level1Bar::SetQuote(std::string_view symbol) {
  // Checked here as well as in CopyFrom to avoid building a Data object that would be dropped at
  // once.
  if (data && data->GetSymbol() == symbol) return;
  CopyFrom(std::make_shared<MarketData::Data>(marketData, std::string(symbol)));
}

// A different object for the same symbol is ignored and the current one stays. The old data is
// detached before the assignment, which may release its last reference. Null ends the observation,
// and the next Draw empties the bar.
void Level1Bar::CopyFrom(std::shared_ptr<MarketData::Data> d) {
  if (data && d && data->GetSymbol() == d->GetSymbol()) return;
  if (data) data->Detach(this);
  data = std::move(d);
  if (!data) return;
  // Draw makes the same class test to leave out sizes and volume, so the two must agree.
  const bool index = data->impl->symbolClass == 2;
  data->Attach(this, index ? MarketData::FieldMask(MarketData::FieldMask::kIndex)
                           : MarketData::FieldMaskOf({MarketData::FieldMask::kLevel1, MarketData::FieldMask::kTrades}));
}

void Level1Bar::HandleMessage(const Message* message) {
  if (message != nullptr) HandleMessageType(message->type);
}

bool Level1Bar::HandleMessageType(uint32_t type) {
  switch (type) {
    case 3104: case 3105: case 3223: case 3224: case 3225: case 3228: case 3243: case 3244: case 3302: case 3303:
      Draw();
      return true;
    default:
      return false;
  }
}

void Level1Bar::Draw() {
  bool coloursChanged = false;
  // Colours are bar settings and not part of the Snapshot, so their changes are tracked
  // separately.
  if (upColour != lastUp_ || downColour != lastDown_ || textColour != lastText_) {
    lastUp_ = upColour;
    lastDown_ = downColour;
    lastText_ = textColour;
    coloursChanged = true;
  }
  const int32_t x = position.x, y = position.y, H = height;
  int32_t rightEnd = x;
  // Fills one column and returns its width, from which the next column's left edge is worked out.
  // With u = 7 and minChars 9 the minimum is 63; a text 60 wide needs 60 + 14 = 74 and gets that.
  auto place = [&](DETextInRect& t, std::string s, int32_t left, int32_t minChars, int32_t u, COLORREF c) {
    const int32_t w = std::max(minChars * u, TextWidth(s, font) + 2 * u);
    t.text = std::move(s);
    t.colour = c;
    t.Place(RECT{left, y, left + w, y + H});
    rightEnd = left + w;
    return w;
  };
  if (!data || font == nullptr) {
    for (DETextInRect* t : {priceText.get(), decimalsText.get(), changeText.get(), sizesText.get(), volumeText.get()}) {
      t->text.clear();
      t->Place(RECT{});
    }
    tickArrow->SetPicture(nullptr);
  } else {
    const MarketData::detail::DataImpl& q = *data->impl;
    Snapshot s;
    // A last price of 0 stands for no price yet: with a previous close of 50 the bar shows 50 and
    // a change of 0.
    s.last = q.last != 0 ? q.last : q.previousClose;
    s.previousClose = q.previousClose;
    s.change = s.last - s.previousClose;
    s.tick = q.tick;
    s.bidSize = q.bidSize;
    s.askSize = q.askSize;
    s.askPrice = q.ask;
    s.bidPrice = q.bid;
    s.volume = q.volume;
    s.symbol = q.symbol;
    s.hasQuote = true;
    s.isIndex = q.symbolClass == 2;
    if (!(s == snapshot_) || font != lastFont_ || coloursChanged) {
      snapshot_ = s;
      lastFont_ = font;
      for (DETextInRect* t : {priceText.get(), decimalsText.get(), changeText.get(), sizesText.get(), volumeText.get()})
        t->font = font;
      const nbui::draw::TextMetrics m = Measurer().GetTextMetrics(font);
      const int32_t h = m.tmHeight, u = m.tmAveCharWidth;
      // Mode 0 drops the decimal point, so it is added back here: 1234.5 shows as "1,234." in this
      // column and "50" in the next.
      const int32_t w1 = place(*priceText, FormatNumber(s.last, 2, 4, 0, '.', ',', false) + ".", x, 9, u, textColour);
      const int32_t w2 = place(*decimalsText, FormatNumber(s.last, 2, 4, 3, '.', 0, false), x + w1, 8, u, textColour);
      const int32_t x3 = x + w1 + w2;
      // Centres a square of text height in the bar: y = 0, H = 20 and h = 12 give top 4 and bottom
      // 16.
      tickArrow->Place(RECT{x3, (2 * y + H - h) / 2, x3 + h, (2 * y + H + h) / 2});
      // Any other tick shows no arrow, but its column stays reserved, so the change text does not
      // shift.
      tickArrow->SetPicture(s.tick == 'D'   ? SharedArrow(downColour, h, 2)
                            : s.tick == 'U' ? SharedArrow(upColour, h, 0)
                                            : nullptr);
      const COLORREF changeColour = s.change > 0 ? upColour : s.change < 0 ? downColour : textColour;
      const int32_t w4 = place(*changeText, FormatNumber(s.change, 2, 4, 1, '.', ',', true), x3 + h + u, 11, u, changeColour);
      if (s.isIndex) {
        sizesText->text.clear();
        volumeText->text.clear();
      } else {
        // Mend: the sizes are shares, whole numbers with ',' separators as the volume is; with
        // two decimals they read "400.00  x  800.00", as if they were prices.
        const int32_t w5 = place(*sizesText,
                                 FormatNumber(s.bidSize, 0, 0, 0, '.', ',', false) + "  x  " +
                                     FormatNumber(s.askSize, 0, 0, 0, '.', ',', false),
                                 x3 + h + u + w4, 6, u, textColour);
        place(*volumeText, FormatNumber(static_cast<double>(s.volume), 0, 0, 0, '.', ',', false), x3 + h + u + w4 + w5, 6,
              u, textColour);
      }
    } else {
      // Nothing was laid out, so the right edge is taken from the last column in use, which for an
      // index is the change text.
      const DETextInRect& last = snapshot_.isIndex ? *changeText : *volumeText;
      rightEnd = last.x + last.width;
    }
  }
  if (service != nullptr) service->Invalidate(POINT{x, y}, POINT{std::max(rightEnd, x + width), y + height});
}

}  // namespace nbui::frame
