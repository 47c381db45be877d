#pragma once
// One market index on the classic fields strip: its label, the value, the day's change
// coloured by sign and a tick arrow. It shows "-----" until the index is permitted and
// follows the index quote and the market status after that.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Business/secmaster/SecurityMaster.h"
#include "platform/gui/TooltipMixin.h"
#include "platform/gui/Wnd.h"
#include "runtime/ObserverSet.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVWnd.h"

namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata

namespace nbsecmaster {
class IndexQuote;
class SecurityMaster;
}  // namespace nbsecmaster

namespace nbui::frame {

namespace IndexField {

// True for the market status letters under which index values are live.
bool LiveStatus(char letter);
// Two fraction digits, ',' between groups of three, '-' for negatives ("C" locale).
std::string FormatValue(double value);

// What the field draws once the index is permitted.
struct Text {
  std::string value;
  std::string change;
  COLORREF changeColour = 0;
  char arrow = 0;  // 'U' up, 'D' down, 0 none
};
Text Compose(double value, double change, char tick, char marketStatus, COLORREF textColour, COLORREF up,
             COLORREF down);
// The change colours: green and red with ColorizeMPL on; else the configuration's value
// colour lists, which hold white.
void ChangeColours(bool colorizeMPL, COLORREF& up, COLORREF& down);
// A font of a font setting ("Arial,12,B,N,N,16777215"), its size in points.
nbui::draw::TextFont FontOfSpec(const std::string& spec, COLORREF* colour = nullptr);
constexpr const char* kDataFont = "Arial,12,B,N,N,16777215";
constexpr const char* kLabelFont = "Arial,11,B,I,N,9221260";

// The symbol and observer name of a classic index field type (16 to 19).
std::string SymbolOfKind(int32_t kind);
std::string ObserverNameOfKind(int32_t kind);

}  // namespace IndexField

// What the index fields read of the program.
struct IndexFieldEnvironment {
  static IndexFieldEnvironment& Instance();
  // Asks the asking window's security master whether the symbol may be shown (refused without
  // one); the answer (symbol, permitted) may come later or never, and only while the caller
  // keeps the callback.
  void CheckPermission(const std::string& symbol, const std::shared_ptr<nbsecmaster::PermissionCallback>& answer,
                       nbsecmaster::SecurityMaster* master);
  char MarketStatus(nbbusiness::Application* session) const;
  std::shared_ptr<nbsecmaster::IndexQuote> Quote(const std::string& symbol, nbmarketdata::MarketDataHost& host) const;
  bool ColorizeMPL(nbconfig::QVConfig* config) const;
};

class QVIndexWndImpl;

class QVIndexWnd : public QVBaseWnd, public plat::TooltipMixin, public nbcommon::nb_adt::algebra_case<QVWnd, QVIndexWnd> {
 public:
  explicit QVIndexWnd(const nbui::frame::WindowContext& context);
  ~QVIndexWnd() override;
  bool Create(std::shared_ptr<Layout> layout) override;
  std::shared_ptr<Layout> GetLayout() override { return layout_; }
  void PaintContent(nbui::draw::Canvas& canvas) override;
  void PaintBackground(const nbui::draw::BitsView& view, const plat::RECT& rect) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The entitlement answer.
  void OnSymbolChecked(const std::string& symbol, bool permitted);
  // A message of the index quote or the application.
  void OnObserved(uint32_t type);

  const std::string& IndexSymbol() const { return indexSymbol_; }
  bool Waiting() const;
  // The texts of the last paint: "-----" while waiting, else the value and the change.
  const std::string& PaintedValue() const { return paintedValue_; }
  const IndexField::Text& PaintedText() const { return painted_; }
  int32_t PaintedX() const { return paintedX_; }
  // The value and change font.
  const nbui::draw::TextFont& Font() const { return font_; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  std::shared_ptr<LayoutQVIndex> layout_;
  nbui::draw::TextFont font_;
  COLORREF textColor_ = 0xFFFFFF;
  std::string indexSymbol_;
  std::shared_ptr<QVIndexWndImpl> impl_;
  std::string paintedValue_;
  IndexField::Text painted_;
  int32_t paintedX_ = 0;
};

QVWnd* NewQVIndexWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::frame
