#pragma once
// The new fields strip's windows: an index tile (NBIndexWnd), an account figure tile
// (NBAccountWnd, and the classic account field QVAccountWnd) and the two page buttons
// (NBIndexPageBtn) that scroll the strip when it is wider than the frame. A field's remove
// command asks the frame (14288) to drop it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/TooltipMixin.h"
#include "platform/gui/Wnd.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVWnd.h"

namespace nbaccounts { class Account; }

namespace nbui::draw {
class TextMeasurer;
}  // namespace nbui::draw

namespace nbrt {
class Message;
}  // namespace nbrt

namespace nbui::frame {

class StripFieldObserver;

// The new strip's index field.
class LayoutNBIndex : public LayoutField, public nbcommon::nb_adt::algebra_case<Layout, LayoutNBIndex> {
 public:
  LayoutNBIndex();
};
// The new strip's account figure field.
class LayoutAccount : public LayoutField, public nbcommon::nb_adt::algebra_case<Layout, LayoutAccount> {
 public:
  LayoutAccount();
};
// A page button: direction 1 pages forward (right-hand), 0 back (left-hand).
class LayoutIndexPageBtn : public Layout, public nbcommon::nb_adt::algebra_case<Layout, LayoutIndexPageBtn> {
 public:
  LayoutIndexPageBtn();
  int32_t direction = 1;
};

// A field's removal request: its position in the strip and its window. The requests wait in
// one list (user-interface thread) until the frame's remove command (14288) takes them; the
// frame drops a request whose window is gone or no longer the field at that position.
struct FieldRemovalRequest {
  int32_t position = 0;
  HWND window = nullptr;
};
std::vector<FieldRemovalRequest> TakeFieldRemovalRequests();
bool FieldRemovalPending();
constexpr UINT kCmdRemoveField = 14288;
constexpr UINT kCmdFieldRemove = 32769;

// The account fields' two colour lists, the text colours and the second (negative) colours,
// white twice each when built; readers take the first colour, 0xC0C0C0 when a list is empty.
struct AccountFieldColours {
  std::vector<COLORREF> text{0xFFFFFF, 0xFFFFFF};
  std::vector<COLORREF> second{0xFFFFFF, 0xFFFFFF};
  static AccountFieldColours& Current();
  static COLORREF First(const std::vector<COLORREF>& list) { return list.empty() ? 0xC0C0C0 : list.front(); }
};

namespace AccountField {
// The figure of an account figure code; nothing for a code without a figure here.
struct Figure {
  double value = 0;
  int decimals = 0;
  bool signColours = false;
};
std::optional<Figure> FigureOf(int32_t code, const nbaccounts::Account& account);
// How many "a" characters a tile of the code is at least as wide as (0: no figure).
int32_t TemplateLength(int32_t code);
// Thousands separated, the given fraction digits, '-' for negatives.
std::string Format(double value, int decimals);
// "AccountWnd" and the code's suffix.
std::string ObserverName(int32_t code);
// The text a hiding toggle puts in place of the code's figure; empty when none applies.
std::string HiddenText(int32_t code, bool hidePnL, bool hideCounts);
}  // namespace AccountField

namespace ClassicAccountField {
// The classic field's observer name for a figure kind: "AccountWnd" and the kind's suffix.
std::string ObserverName(int32_t kind);
// The text of a kind; sign is -1, 0 or 1 for a kind coloured by its sign (kind 1), else 0.
// Nothing for a kind that shows no number.
struct Text {
  std::string text;
  int sign = 0;
};
std::optional<Text> TextOf(int32_t kind, const nbaccounts::Account& account, bool hidePnL, bool hideCounts);
// Whether the P&L hiding (kinds 1 and 8) or the count hiding (kind 3) masks a kind.
bool Hidden(int32_t kind, bool hidePnL, bool hideCounts);
}  // namespace ClassicAccountField

namespace IndexPaging {
// The shift (pixels) of a page button's click: frame left and right, the field edges and
// the page button width.
int32_t Offset(bool forward, int32_t left, int32_t right, const std::vector<int32_t>& edges, int32_t buttonWidth);
}  // namespace IndexPaging

// Shared part of the field tiles: label, tooltip, background, the remove command.
class StripFieldWnd : public QVBaseWnd, public plat::TooltipMixin {
 public:
  explicit StripFieldWnd(const nbui::frame::WindowContext& context);
  ~StripFieldWnd() override;
  std::shared_ptr<Layout> GetLayout() override { return layout_; }
  void PaintBackground(const nbui::draw::BitsView& view, const plat::RECT& rect) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  unsigned GetSettingsTabId() override { return 10377; }
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  BOOL OnCmdMsg(UINT message, UINT nID, UINT nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Posts the removal request of this field to the main frame.
  void RequestRemoval();
  LayoutField* Field() const { return field_; }
  const std::string& ObserverName() const { return observerName_; }
  // Called by the observer part.
  virtual void OnObserved(const nbrt::Message* message) {}
  // Tiles draw the shared rounded background over the frame's; classic fields do not.
  virtual bool DrawsTile() const { return true; }
  // The label's colour: the frame's (colour id 0x1000042).
  virtual COLORREF LabelColour() { return GetColor(0x1000042); }
  // The texts of the last paint.
  std::string paintedLabel, paintedValue, paintedChange;
  COLORREF paintedChangeColour = 0;
  char paintedTick = ' ';

 protected:
  bool CreateField(std::shared_ptr<Layout> layout, LayoutField* field);
  int OnCreate(LPCREATESTRUCT cs);
  void PostNcDestroy() override;
  // Draws the frame's background, the tile and the label; answers the label's right end.
  int32_t PaintCommon(nbui::draw::Canvas& canvas);
  // Resizes the field to the width (position and height kept, no activation) and shifts the
  // strip's later fields by the change: posted, so that no window moves while one paints.
  void ResizeInStrip(int32_t width);
  void FitWidthNow();
  static constexpr UINT kMsgFitWidth = WM_APP + 0x148;
  int32_t fitWidth_ = 0;
  DECLARE_MESSAGE_MAP()

  // What PaintCommon drew over the whole client last (the tile and the label), kept while
  // nothing it depends on changes: a figure's repaint copies it in instead of drawing it.
  struct CommonLayer {
    int32_t width = 0, height = 0;
    const void* tile = nullptr;
    // The frame's background below it: drawn or not, from where on the screen, and its stamp.
    bool behind = false;
    plat::POINT onScreen{};
    uint64_t behindStamp = 0;
    std::string label;
    COLORREF colour = 0;
    int32_t labelEnd = 0;
    std::vector<uint32_t> pixels;
  };
  CommonLayer commonLayer_;

 protected:
  // A text's extent in one of the tile's fonts, kept from earlier paints: the figures come
  // back to texts shown before, and the label stays.
  plat::SIZE Extent(nbui::draw::TextMeasurer& measurer, const std::string& text, const nbui::draw::TextFont* font);
  struct MeasuredText {
    std::string text;
    const nbui::draw::TextFont* font = nullptr;
    plat::SIZE size{};
  };
  std::vector<MeasuredText> measured_;
  size_t nextMeasured_ = 0;
  uint64_t measuredGeneration_ = 0;  // the text renderers' generation they were measured in

 protected:

  std::shared_ptr<Layout> layout_;
  LayoutField* field_ = nullptr;
  std::shared_ptr<StripFieldObserver> observer_;
  std::string observerName_;
  nbui::draw::TextFont valueFont_;
  nbui::draw::TextFont changeFont_;
  nbui::draw::TextFont labelFont_;
};

class NBIndexWnd : public StripFieldWnd, public nbcommon::nb_adt::algebra_case<QVWnd, NBIndexWnd> {
 public:
  using StripFieldWnd::StripFieldWnd;
  bool Create(std::shared_ptr<Layout> layout) override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  void OnObserved(const nbrt::Message* message) override;
  void OnSymbolChecked(const std::string& symbol, bool permitted);
  const std::string& Symbol() const { return symbol_; }
  double Value() const { return value_; }
  double Change() const { return change_; }
  // The triangle drawn: an index's own tick, the market data's tick indicator for any other
  // symbol.
  char Tick() const;
  // The tile has fitted its width to its texts (again after its first data).
  bool Sized() const { return sized_; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnLButtonDblClk(UINT flags, plat::CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // What the figures show: the value's text, the change's text and colour, the tick.
  struct Shown {
    std::string value, change;
    COLORREF changeColour = 0;
    char tick = ' ';
  };
  Shown WhatIsShown() const;

  std::string symbol_;
  double value_ = 0, previous_ = 0, change_ = 0, close_ = 0;
  char tick_ = ' ';
  bool waiting_ = true;
  bool sized_ = false;
};

// Account figure tiles (new strip) and fields (classic strip).
class NBAccountWnd : public StripFieldWnd, public nbcommon::nb_adt::algebra_case<QVWnd, NBAccountWnd> {
 public:
  using StripFieldWnd::StripFieldWnd;
  ~NBAccountWnd() override;
  bool Create(std::shared_ptr<Layout> layout) override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  void OnObserved(const nbrt::Message* message) override;
  // Another account was chosen: "-" until its first change.
  void SetNoData() {
    noData_ = true;
    if (GetSafeHwnd()) InvalidateClient();
  }
  nbaccounts::Account* ShownAccount() const { return account_; }
  // Whether hiding the P&L figures or the counts masks this field's figure.
  virtual bool HiddenBy(bool pnl, bool counts) const;
  // The tile has fitted its width to its template and figure; the first account change
  // after its creation lets it fit once more.
  bool Sized() const { return widthSet_; }
  virtual bool SizesItself() const { return true; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnLButtonDown(UINT flags, plat::CPoint point);
  void AttachAccount(nbaccounts::Account* account);
  // The figure's text and colour as the tile shows them now.
  void ShownValue(std::string& text, COLORREF& colour) const;
  DECLARE_MESSAGE_MAP()

 protected:

  nbaccounts::Account* account_ = nullptr;
  bool noData_ = false;
  bool widthSet_ = false;
  bool widthRearm_ = true;
};

class QVAccountWnd : public NBAccountWnd {
 public:
  explicit QVAccountWnd(const nbui::frame::WindowContext& context);
  bool Create(std::shared_ptr<Layout> layout) override;
  bool DrawsTile() const override { return false; }
  bool SizesItself() const override { return false; }
  bool HiddenBy(bool pnl, bool counts) const override;
  // The first of the account fields' text colours.
  COLORREF LabelColour() override { return AccountFieldColours::First(AccountFieldColours::Current().text); }
  // The figure on the label's line, after the label.
  void PaintContent(nbui::draw::Canvas& canvas) override;
  int32_t PaintedX() const { return paintedX_; }
  int32_t PaintedY() const { return paintedY_; }
  int32_t PaintedLabelEnd() const { return paintedLabelEnd_; }

 private:
  int32_t paintedX_ = 0, paintedY_ = 0, paintedLabelEnd_ = 0;
};

class NBIndexPageBtn : public QVBaseWnd, public plat::TooltipMixin, public nbcommon::nb_adt::algebra_case<QVWnd, NBIndexPageBtn> {
 public:
  using QVBaseWnd::QVBaseWnd;
  bool Create(std::shared_ptr<Layout> layout) override;
  std::shared_ptr<Layout> GetLayout() override { return layout_; }
  void PaintBackground(const nbui::draw::BitsView& view, const plat::RECT& rect) override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int32_t Direction() const { return direction_; }
  // The click: shifts the strip a page on.
  void Page();

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  std::shared_ptr<LayoutIndexPageBtn> layout_;
  int32_t direction_ = 1;
  bool hover_ = false;
};

QVWnd* NewNBIndexWnd(nbui::frame::WindowContext& context);
QVWnd* NewNBAccountWnd(nbui::frame::WindowContext& context);
QVWnd* NewQVAccountWnd(nbui::frame::WindowContext& context);
QVWnd* NewNBIndexPageBtn(nbui::frame::WindowContext& context);

}  // namespace nbui::frame
