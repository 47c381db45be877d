#pragma once
// The complex option order entry window: a thin shell around its logic object
// (NBComplexOptionOrderEntryImpl). It registers the embedded style settings, answers the
// drawn elements' colour identifiers, lays the editors out (coentry::LayOutCOE), paints the
// labels, footer and the profit and loss diagram (rendered by COEOffDraw on a drawing
// strand), and counts the open modification windows. User-interface thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "Business/secmaster/SecurityMaster.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "ui/draw/Level1Bar.h"
#include "ui/frame/LayoutTypes.h"
#include "ui/frame/QVBaseWnd2.h"
#include "ui/options/coe/COEPopulate.h"
#include "ui/options/coe/COERecompute.h"
#include "ui/options/coe/COEWindowLayout.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

class COEOffDraw;
class Order;
struct FontSpec;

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
}  // namespace coentry

class NBComplexOptionOrderEntryWnd : public QVBaseWnd2, public COEWindowHost {
 public:
  static constexpr UINT kCmdShowDiagram = 18624, kCmdProfitCrosshair = 18625, kCmdPriceCrosshair = 18626;
  static constexpr UINT kStatusTimer = 12676, kReplayTimer = 50600;

  NBComplexOptionOrderEntryWnd();
  ~NBComplexOptionOrderEntryWnd() override;

  // QVWnd
  bool Create(std::shared_ptr<Layout> layout) override;
  void PaintContent(OffDrawGraphics::Canvas& canvas) override;
  COLORREF GetColor(uint32_t colorId) override;
  // QVBaseWnd2
  std::shared_ptr<Layout> GetLayout() override;
  void OnInitialized() override;
  void AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnEmbedApply() override;
  OffDraw* GetOffDraw() override;
  std::string GetDetailName() override { return "Complex Options Order Entry"; }
  // The logic object hears the account's order replies.
  void OnAccountChanged(Account* now, Account* old) override;
  // GroupMember: the group's symbol changed.
  void OnGroupSymbol() override;

  // The window's LayoutCOE: a new complex order, or the modification of the order it keeps.
  std::shared_ptr<LayoutCOE> GetLayoutCOE();
  bool IsModificationWindow() const { return coeLayout_ && coeLayout_->order; }
  // Opens one window in its own detached frame; nothing when one is open already.
  static void OpenDefault();
  // Open windows that modify an order.
  static int32_t& OpenModificationWindowCount();
  // The configuration's default font description; tests and the application set it.
  static std::function<std::string()>& DefaultFontText();
  // The diagram's drawing strand; none draws no diagram.
  static std::function<StrandPtr()>& DrawStrandSource();

  // Places every editor, button and display element; then the leg rows.
  void LayOut();
  void LayoutLegRows();
  // Recomputes the order from the logic's rows and terms: completeness, sums, net price,
  // the buttons' colours and, when it can be sent, a fresh pending launcher.
  void RecomputeOrder();
  coentry::RecomputeResult lastRecompute;
  // The derived colours from the colour settings.
  void DeriveColours();
  // Hands the diagram its band and the logic's position.
  void UpdateDiagramBand();

  // Loads a set of legs handed over by another window (the option chain, a roll, a
  // modification); a request needing the Multiple mode is kept and replayed once it is set.
  void PopulateLegs(const coentry::PopulationRequest& request);
  // Observer: the group's option sets for this window, then the base's messages.
  void HandleMessage(const Message* message) override;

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
  static ModificationTerms TermsOfOrder(const Order& order);
  void ApplyModificationWhenReady();
  // One log line when the underlying's chain is first ready (the road watches for it).
  void LogChainReady();
  std::optional<ModificationTerms> pendingModification;

  // The 25 ms refresh: prices still to be filled from the legs' quotes, the footer's net
  // bid, mid and ask, the status text's timer, then a repaint.
  void RefreshFromQuotes();
  std::string footerText;
  bool quotesAttached = false, statusTimerRunning = false;

  // COEWindowHost
  void RefreshNow() override { RefreshFromQuotes(); }
  void LoadLegs(const std::vector<std::string>& optionSymbols, const std::vector<int32_t>& ratios) override;
  void RepostGroupMessage(const Message* message) override { HandleMessage(message); }
  OffDrawGraphics::WindowService* ElementService() override { return this; }
  void ScheduleApply() override { ScheduleSettingsApply(); }
  void ApplyAndRepaint() override;
  void InvalidateStatus() override;
  void InvalidateWhole() override;
  void LayoutRows() override { LayoutLegRows(); }
  std::string GroupSymbol() override { return QVBaseWnd::GetSymbol(); }
  void SetGroupSymbol(const std::string& symbol) override;
  Level1Bar* GetLevel1Bar() override { return level1Bar_.get(); }
  bool IsModifying() override { return IsModificationWindow(); }
  bool CtrlDown() override;
  void Beep() override;
  void SetWindowTimer(uint32_t id, uint32_t milliseconds) override;
  RECT ClientRect() override;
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

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnMouseMove(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void AttachElements();
  void DetachElements();
  void ToggleSetting(ValueBool& value);

  std::shared_ptr<LayoutCOE> coeLayout_;
  std::shared_ptr<COEOffDraw> renderer_;
  std::unique_ptr<Level1Bar> level1Bar_;
  std::shared_ptr<PermissionCallback> permission_;
  std::optional<attachment> accountAttachment_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool counted_ = false;
  bool chainLogged_ = false;
};

QVWnd* NewNBComplexOptionOrderEntryWnd();

// At start: the complex order window type makes this window.
void InstallComplexOrderEntryWindow();
