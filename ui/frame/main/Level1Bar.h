#pragma once
// A one-line level-1 quote strip of display elements inside a window service: the last
// price split into its integer part and decimals, a tick arrow, the change against the
// previous close, bid and ask sizes, and the volume, of one per-symbol market data object.
// Re-laid out when the data, the font or the colours change.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::draw {
class WindowService;
}

namespace nbmarketdata {
class MarketDataHost;
}
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::frame {

class Level1Bar : public nbrt::Observer {
 public:
  // The data it makes for a symbol subscribes at the window's host.
  Level1Bar(nbui::draw::WindowService* service, nbmarketdata::MarketDataHost& marketData);
  ~Level1Bar() override;

  // Observes the symbol's market data (nothing when it already does).
  void SetQuote(std::string_view symbol);
  // Observes the given data instead when its symbol differs from the one shown (none: empty).
  void CopyFrom(std::shared_ptr<nbsecmaster::MarketData::Data> d);
  // Lays the bar out again (when something shown changed) and invalidates it.
  void Draw();
  // Quote and summary messages of the observed data re-draw the bar; others are ignored.
  void HandleMessage(const nbrt::Message* message) override;
  bool HandleMessageType(uint32_t type);
  std::string GetName() const override { return "Level1Bar"; }

  nbui::draw::WindowService* service;
  nbmarketdata::MarketDataHost& marketData;
  std::shared_ptr<nbsecmaster::MarketData::Data> data;
  const nbui::draw::TextFont* font = nullptr;
  plat::POINT position{};
  int32_t height = 0;
  int32_t width = 0;
  COLORREF upColour = 0x00FF00, downColour = 0x0000FF, textColour = 0xFFFFFF;

  std::shared_ptr<nbui::draw::DETextInRect> priceText, decimalsText, changeText, sizesText, volumeText;
  std::shared_ptr<nbui::draw::DEConstODBitmap> tickArrow;

 private:
  struct Snapshot {
    std::string symbol;
    double last = 0, previousClose = 0, change = 0;
    char tick = ' ';
    double bidSize = 0, askSize = 0, askPrice = 0, bidPrice = 0;
    int64_t volume = 0;
    bool hasQuote = false, isIndex = false;
    bool operator==(const Snapshot& o) const;
  };

  const nbui::draw::TextFont* lastFont_ = nullptr;
  COLORREF lastUp_ = 0x00FF00, lastDown_ = 0x0000FF, lastText_ = 0xFFFFFF;
  Snapshot snapshot_;
};

// The program's number text: between minDecimals and maxDecimals decimals (the ones past
// the minimum only while not zero); mode 0 integer part only, 1 the whole number, 3 the
// decimals alone without the point. separator 0 writes no thousands separators; sign "+"
// writes a plus before positive numbers.
std::string FormatNumber(double value, int32_t minDecimals, int32_t maxDecimals, int32_t mode, char point,
                         char separator, bool plusSign);

}  // namespace nbui::frame
