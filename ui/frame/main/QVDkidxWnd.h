#pragma once
// The user index field of the classic strip: one symbol the user chose ("UserIndex"), its
// last value, its net change (signed, or "UNCH") and an arrow for the last tick. A click
// opens a small entry box at its right; Enter or Space takes the typed symbol, Escape
// leaves it. Hovering shows the symbol instead of the value. ".DKIDX" (a whole number and
// its change, no arrow) comes from the application's ticker alert evaluator.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/TooltipMixin.h"
#include "platform/gui/Edit.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/base/QVBaseWnd.h"

namespace nbsecmaster {
class IndexQuote;
}  // namespace nbsecmaster

namespace nbui::frame {

// What the field needs of the program; unset entries use the defaults named.
struct DkidxEnvironment {
  using PermissionCallback = std::function<void(const std::string& symbol, bool permitted)>;
  // Runs the window groups' pending focus update once.
  std::function<void()> focusUpdate;
  static DkidxEnvironment& Instance();
};

// The field's texts: the value (or, hovered, the symbol without its leading "."), the
// change with its sign or "UNCH", their colours and the tick.
struct DkidxTexts {
  std::string main;
  COLORREF mainColour = 0;
  std::string change;
  COLORREF changeColour = 0;
  char tick = 0;  // 'U' up, 0 or 'N' none, else down
};
struct DkidxColours {
  COLORREF value = 0xFFFFFF;
  COLORREF up = 0x00D000;
  COLORREF down = 0x0000E0;
};
// "1,234.56" (whole: "1,234"), with a leading "-" below zero.
std::string DkidxNumberText(double v, bool whole);
DkidxTexts DkidxFieldTexts(const std::string& symbol, bool hovered, double value, double change, char tick,
                           const DkidxColours& colours);

class QVDkidxWnd : public QVBaseWnd, public plat::TooltipMixin, public nbcommon::nb_adt::algebra_case<QVWnd, QVDkidxWnd> {
 public:
  static constexpr UINT kEntryId = 5001;
  static constexpr const char* kDkidx = ".DKIDX";

  explicit QVDkidxWnd(const nbui::frame::WindowContext& context);
  ~QVDkidxWnd() override;
  // Only from the user index field's Layout; subscribes unless the program is shutting down.
  bool Create(std::shared_ptr<Layout> layout) override;
  std::shared_ptr<Layout> GetLayout() override { return layout_; }
  void PaintContent(nbui::draw::Canvas& canvas) override;
  // Cleared to transparent; the frame's background shows through.
  void PaintBackground(const nbui::draw::BitsView& view, const plat::RECT& rect) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // A new symbol: the old source is left, the new one asked for, "UserIndex" stored.
  void SetSymbol(const std::string& text);
  void Unsubscribe();
  // Messages of the index quote, the quote service and the ticker alert evaluator (3000,
  // 3104, 3105, 3301, 701).
  void OnSourceMessage(uint32_t type);

  const std::string& Symbol() const { return symbol_; }
  bool Hovered() const { return hovered_; }
  bool Pressed() const { return pressed_; }
  plat::CEdit* Entry() const { return entry_.get(); }
  DkidxTexts Texts() const;
  DkidxColours Colours() const;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnMouseMove(UINT flags, plat::CPoint pt);
  void OnMouseLeave();
  void OnLButtonDown(UINT flags, plat::CPoint pt);
  void OnLButtonUp(UINT flags, plat::CPoint pt);
  void OnTeardown() override;
  DECLARE_MESSAGE_MAP()

 private:
  class Impl;
  void OnPermission(const std::string& symbol, bool permitted);
  // The evaluator's ".DKIDX" value and change (0 without an evaluator), no tick.
  void TakeTickerValues();
  void Refresh();
  char MarketStatus() const;

  std::shared_ptr<Layout> layout_;
  nbui::draw::TextFont valueFont_;
  nbui::draw::TextFont symbolFont_;
  bool pressed_ = false;
  bool hovered_ = false;
  std::string symbol_;
  std::unique_ptr<plat::CEdit> entry_;
  std::unique_ptr<Impl> impl_;
};

QVWnd* NewQVDkidxWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::frame
