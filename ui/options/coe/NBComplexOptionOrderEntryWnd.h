#pragma once
// The complex option order entry window: a thin shell around its logic object
// (NBComplexOptionOrderEntryImpl). It registers the embedded style settings, answers the
// drawn elements' colour identifiers, lays the editors out (coentry::LayOutCOE), paints the
// labels, footer and the profit and loss diagram (rendered by COEOffDraw on a drawing
// strand), and counts the open modification windows. User-interface thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Business/secmaster/SecurityMaster.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/base/ThreadedWindow.h"
#include "ui/options/coe/COEPopulate.h"
#include "ui/options/coe/COERecompute.h"
#include "ui/options/coe/COEWindowLayout.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

namespace nbconfig {
class ConfigValue;
class QVConfigHandlersImpl;
}  // namespace nbconfig
namespace nborders { class Order; }
namespace nbui::controls { struct FontSpec; }

namespace nbui::options {

class COEOffDraw;

namespace coentry {
// The three fonts' starting values from the default font description ("face,size,B,I,U,set";
// empty gives Arial 9): the text font as described, the label font 0.8 x its size cut.
struct DefaultFonts {
  std::string face = "Arial";
  double textSize = 9, labelSize = 7;
  bool bold = false, italic = false;
};
DefaultFonts ReadDefaultFonts(const std::string& description);
// Each channel a * x + b * (1 - x), rounded.
COLORREF MixColour(COLORREF a, COLORREF b, double x);
// The amount at the Pay or Receive marker: |net x contract size| rounded, grouped by ","; empty for 0.
std::string AmountText(double netAmount, int32_t contractShares);
// The legs heading: "(n)" counting the equity leg when a multiple-mode window is too short for its rows.
std::string LegsHeading(bool multiple, int32_t legCount, bool equityLeg, bool tooShort);
}  // namespace coentry

class NBComplexOptionOrderEntryWnd : public frame::QVBaseWnd2,
                                     public COEWindowHost,
                                     public nbui::frame::IThreadedWindow {
 public:
  static constexpr UINT kCmdShowDiagram = 18624, kCmdProfitCrosshair = 18625, kCmdPriceCrosshair = 18626;
  static constexpr UINT kStatusTimer = 12676, kReplayTimer = 50600, kReversePriceTimer = coentry::kTimerLegPriceFill;
  // Quote cells of the legs table and of the equity row.
  enum QuoteKind : int { kNoQuote = -1, kQuoteBid = 0, kQuoteAsk = 1, kQuoteMid = 2, kQuoteLast = 3 };

  explicit NBComplexOptionOrderEntryWnd(const nbui::frame::WindowContext& context);
  ~NBComplexOptionOrderEntryWnd() override;

  // QVWnd
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  COLORREF GetColor(uint32_t colorId) override;
  // QVBaseWnd2
  std::shared_ptr<frame::Layout> GetLayout() override;
  void OnInitialized() override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnEmbedApply() override;
  nbui::draw::OffDraw* GetOffDraw() override;
  std::string GetDetailName() override { return "Complex Options Order Entry"; }
  // The base's pages, then "Style" and "Defaults".
  frame::SettingsPageList CreateSettingsForm() override;
  // The window's style as a StyleSpec: fonts and colours out, and back in.
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override;
  // The logic object hears the account's order replies.
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  // GroupMember: the group's symbol changed.
  void OnGroupSymbol() override;
  // Footer clicks and the keys seen before the focused editor.
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // The renderer stops on its strand before the frame goes.
  void DestroyWindowThreaded(nbui::frame::IThreadedWindowParent* parent) override;
  // Fonts again, then the base's repaint.
  void InvalidateClient() override;
  plat::SIZE GetMinTrackSize() override;

  // The keys (modifiers Ctrl, Alt, Shift); true when the key was used.
  bool HandleKey(uint32_t key, LPARAM keyData, bool ctrl, bool alt, bool shift);
  // A click in the footer; true when it lay in the footer.
  bool ClickFooter(plat::POINT point);
  // The price pick of a hovered quote cell (Ctrl: the marketable side too), and the follow of a double click.
  void PickHoveredPrice(bool ctrl);
  void FollowHoveredQuote();
  // Cancel Order: cancels the modified order while active, then takes the window off the page.
  bool CancelOrderAndClose();

  // The window's LayoutCOE: a new complex order, or the modification of the order it keeps.
  std::shared_ptr<frame::LayoutCOE> GetLayoutCOE();
  bool IsModificationWindow() const { return coeLayout_ && coeLayout_->order; }
  // Open windows that modify an order.
  static int32_t& OpenModificationWindowCount();
  // The default font description of a window's configuration (null: none); tests and the
  // application set it.
  static std::function<std::string(nbconfig::QVConfig* config)>& DefaultFontText();
  // The diagram's drawing strand; none draws no diagram.
  static std::function<nbrt::StrandPtr(nbbusiness::Application* session)>& DrawStrandSource();

  // Places every editor, button and display element; then the leg rows.
  void LayOut();
  void LayoutLegRows();
  // Recomputes the order from the logic's rows and terms: completeness, sums, net price,
  // the buttons' colours and, when it can be sent, a fresh pending launcher.
  void RecomputeOrder();
  coentry::RecomputeResult lastRecompute;
  // The standard strategies the legs allow (the strategies editor's enabled names).
  void OfferStrategies(const coentry::RecomputeResult& out);
  // After legs changed: each shown row offers the strikes, expirations and contracts that fit its choices.
  void RebuildLegChoices();
  // The derived colours from the colour settings.
  void DeriveColours();
  // Hands the diagram its band and the logic's position.
  void UpdateDiagramBand();

  // Loads a set of legs handed over by another window (the option chain, a roll, a
  // modification); a request needing the Multiple mode is kept and replayed once it is set.
  void PopulateLegs(const coentry::PopulationRequest& request);
  // Observer: the group's option sets for this window, then the base's messages.
  void HandleMessage(const nbrt::Message* message) override;

  // The order a modification window loads: its terms and legs, applied once the chain of its
  // underlying is ready.
  struct ModificationTerms {
    std::string underlying;
    int32_t timeInForce = 0;
    std::string route;
    bool market = false, stop = false;
    double stopPrice = 0, netPrice = 0;
    coentry::PopulationRequest legs;
  };
  static ModificationTerms TermsOfOrder(const nborders::Order& order);
  void ApplyModificationWhenReady();
  // One log line when the underlying's chain is first ready (the road watches for it).
  void LogChainReady();
  std::optional<ModificationTerms> pendingModification;

  // The 25 ms refresh: prices still to be filled from the legs' quotes, the footer's net
  // bid, mid and ask, the status text's timer, then a repaint.
  void RefreshFromQuotes();
  // The group's quote of the underlier: its prices when it has a bid, its description, the
  // index figures, and the symbol box when nothing is chosen in it.
  void ApplyUnderlyingQuote();
  std::string footerText;
  bool quotesAttached = false, statusTimerRunning = false;
  // The saved entry mode ("COE"), read at the first refresh; 1 switches to single at the next.
  int modeToRestore = 0;

  // The hovered quote cells (kind and leg row, equity kind), the hot rectangle and the
  // footer's three click regions with their net prices.
  int hoveredLegKind = kNoQuote, hoveredLegRow = -1, hoveredEquityKind = kNoQuote;
  plat::RECT hotRect{0, 0, 0, 0};
  std::array<plat::RECT, 3> footerRegions{};
  std::array<std::string, 3> footerPrices;
  // Where the rows' prices come from after a reverse population: 0-3 the bid of that leg
  // row, 4-7 the ask of row - 4; whether the population set the equity leg.
  std::vector<int> reversePriceSources;
  bool reversePriceEquity = false;
  // The price of a quote cell (leg rows 0-3, the equity row 4).
  double QuoteOf(int row, int kind) const;
  // The rectangle of a quote cell, widened by 2 points to the right.
  plat::RECT QuoteCellRect(int row, int kind) const;
  // The footer's three click regions from its text.
  void PlaceFooterRegions();
  // Fills the prices a strategy's plan names, else those remembered by a reverse population.
  void FillLegPrices();

  // COEWindowHost
  void RefreshNow() override { RefreshFromQuotes(); }
  std::shared_ptr<nbmarketdata::Quote> GroupQuote() override;
  void CloseOnCurrentPage() override;
  void ClickPriceMark(int row, int which) override;
  int InvalidatePriceMarks(int row) override;
  void RereadUnderlierQuote() override;
  void RecomputeTotals() override;
  void MarkLevel1Changed() override;
  void MarkIndexChanged() override;
  std::string AskSpreadName() override;
  bool AskOkCancel(const std::string& text) override;
  void UpdateDiagData(plat::RECT destination, std::shared_ptr<const PLVisualParams> visual,
                      std::shared_ptr<const nboptions::OptionProfitLoss> profitLoss, double underlierPrice) override;
  void ClearRowMark(int row) override;
  void ClearOrderText() override;
  void ClearWindowFigures() override;
  void PostOptionWindowMessage(const std::string& text) override { Context().PostText(text, 1, 0x1000000); }
  // Dialogs the window runs; tests answer them.
  static std::function<std::string()>& SpreadNameDialog();
  static std::function<bool(const std::string&)>& OkCancelDialog();
  void LoadLegs(const std::vector<std::string>& optionSymbols, const std::vector<int32_t>& ratios) override;
  void RepostGroupMessage(const nbrt::Message* message) override { HandleMessage(message); }
  nbui::draw::WindowService* ElementService() override { return this; }
  void ScheduleApply() override { ScheduleSettingsApply(); }
  // Reads the entry defaults again and shows them.
  void ReloadDefaults();
  void ApplyAndRepaint() override;
  void InvalidateStatus() override;
  void InvalidateWhole() override;
  void LayoutRows() override { LayoutLegRows(); }
  std::string GroupSymbol() override { return frame::QVBaseWnd::GetSymbol(); }
  void SetGroupSymbol(const std::string& symbol) override;
  frame::Level1Bar* GetLevel1Bar() override { return level1Bar_.get(); }
  bool IsModifying() override { return IsModificationWindow(); }
  bool CtrlDown() override;
  void Beep() override;
  void SetWindowTimer(uint32_t id, uint32_t milliseconds) override;
  plat::RECT ClientRect() override;
  std::pair<int, int> DiagramBand() override { return {geometry.diagramTop, geometry.diagramBottom}; }
  bool DiagramShown() override;

  std::unique_ptr<NBComplexOptionOrderEntryImpl> impl;
  coentry::COELayout geometry;
  std::string statusText;
  std::string underlierDescription;
  bool laidOut = false;
  std::optional<coentry::PopulationRequest> pendingPopulation;
  // The derived colours (before Create the construction values).
  COLORREF labelColour = RGB(228, 255, 228), dimColour = RGB(144, 144, 144), faintColour = RGB(164, 164, 164);
  // An edit child on 0.4 of "FGC" into "BGC", its text 0.9 of "TC" into "BGC"; other controls
  // as the base window colours them.
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnMouseMove(UINT flags, plat::CPoint point);
  void OnLButtonDown(UINT flags, plat::CPoint point);
  void OnLButtonDblClk(UINT flags, plat::CPoint point);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void AttachElements();
  void DetachElements();
  // Debug-logs where the boxes a trader clicks sit now, when that changed.
  void LogPlaces();
  void ToggleSetting(nbconfig::ValueBool& value);
  // The group messages that hand legs over (18006, 18007, 18008); false for others.
  bool HandleLegMessage(const nbrt::Message* message);
  bool OnThisPage(int32_t page);
  // A message for another underlying (or before its chain) waits in the logic object.
  bool QueueUnlessCurrent(const nbrt::Message* message, const std::string& underlying);
  // The trading settings that ReloadDefaults reads.
  bool NamesADefault(const nbrt::Message* message) const;

  std::shared_ptr<frame::LayoutCOE> coeLayout_;
  std::shared_ptr<COEOffDraw> renderer_;
  std::unique_ptr<frame::Level1Bar> level1Bar_;
  std::shared_ptr<nbsecmaster::PermissionCallback> permission_;
  std::optional<nbrt::attachment> accountAttachment_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // The market for GTC orders, counted as watched while the window lives (the option-defaults
  // section watches the entry defaults); the count is undone only while its configuration lives.
  nbconfig::ConfigValue* gtcMarketValue_ = nullptr;
  std::weak_ptr<nbconfig::QVConfigHandlersImpl> gtcMarketHandlers_;
  bool counted_ = false;
  bool chainLogged_ = false;
  std::string placesLogged_;
};

frame::QVWnd* NewNBComplexOptionOrderEntryWnd(nbui::frame::WindowContext& context);

// At start: the complex order window type makes this window.
void InstallComplexOrderEntryWindow();

}  // namespace nbui::options
