#pragma once
// The mock trade window ("Mock Trade"): a small popup in which the trader enters a
// hypothetical execution (side, size, symbol, account, price) and adds it to an account as a
// mock execution. One exists at a time; it opens centred on the cursor, prefilled by its
// caller (positions window, watchlist, option chain), and closes after each Add unless it is
// pinned. With the test setting "TestMockBP" it also shows a what-if report of the chosen
// account's overnight excess with the text of two buying-power models. User-interface thread
// only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ValueAtomic.h"
#include "config/WindowState.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbaccounts { class Account; }
namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace nbconfig { class ConfigValueWatch; }
namespace plat { class CFont; }
namespace nbui::draw {
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::controls {
class EditDrop;
class EditRadio;
class EditSpin;
}  // namespace nbui::controls
namespace nbui::frame { class QVDetachedFrame; }
namespace nborders { struct SymData; }
namespace nbui::draw {
struct TextFont;
}

namespace nbui::account {

class NBMockTradeWnd;

// The block of the five rows and the Add button for two font heights in pixels (b, q) and
// two margins in pixels (d, f): e = b + b/4, c = q + q/4; width 5c + 3(b/3) + d, height 8e + 9f.
plat::SIZE MockTradeBlockSize(int32_t b, int32_t q, int32_t d, int32_t f);

// The "Price" label of the mock trade and list order entry windows (drawn without a
// background whatever the background value given).
std::shared_ptr<nbui::draw::DETextInRect> MakePriceTextElement(std::optional<COLORREF> background, plat::RECT rect,
                                                   const nbui::draw::TextFont* font, COLORREF colour,
                                                   int32_t flags);

frame::QVWnd* NewNBMockTradeWnd(nbui::frame::WindowContext& context);
NB_WINDOW_KIND(NBMockTradeWnd)

class LayoutMockTrade : public frame::LayoutMockTradeBase, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutMockTrade> {
 public:
  LayoutMockTrade();
  std::string font1Face = "Arial";
  double font1Points = 14;
  std::string font2Face = "Arial";
  double font2Points = 14;
};

// Makes "Mock Trade" build this window and gives "MockTradePopup" its default.
void InstallMockTradeWnd();

class NBMockTradeWndImpl : public nbrt::Observer {
 public:
  struct AliveToken {
    NBMockTradeWndImpl* impl = nullptr;
    bool engaged = true;
  };

  explicit NBMockTradeWndImpl(NBMockTradeWnd* wnd);
  ~NBMockTradeWndImpl() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "AddMockTrade"; }

  void FillAccounts();
  void SelectAccount(const std::string& id);
  void OnAccountEntry(const std::string& key, const std::string& caption, int32_t index);
  void NewSymbol(const std::string& text);
  void SetWndSymbol(const std::string& symbol);
  void OnSymData(const std::string& requested, const std::shared_ptr<const nborders::SymData>& data);
  void SetPrice(double price);
  double GetPrice() const;
  void SetSize(int32_t size);
  int32_t GetSize() const;
  int32_t Side() const;
  void UpdateAddButton();
  void AddMockTrade();
  void Recompute();
  void UpdateWnd();
  bool TestBP() const;
  // The price and size steps for the held keys.
  double PriceStep(bool up, bool alt, bool shift, bool ctrl) const;
  double SizeStep(bool up, bool alt, bool shift, bool ctrl) const;

  NBMockTradeWnd* wnd;
  // The symbol data request through the window's market data host.
  std::shared_ptr<void> request;
  std::string requestedSymbol;
  std::shared_ptr<const nborders::SymData> symData;
  std::shared_ptr<AliveToken> alive;
  std::unique_ptr<nbconfig::ConfigValueWatch> accountsWatch;
  std::shared_ptr<nbui::draw::DETextInRect> sideLabel, priceLabel, sizeLabel, symbolLabel, accountLabel, report;
  std::shared_ptr<nbui::draw::ClickText> addButton;
  std::unique_ptr<nbui::controls::EditDrop> accountBox, symbolBox;
  std::unique_ptr<nbui::controls::EditRadio> sideRadio;
  std::unique_ptr<nbui::controls::EditSpin> priceSpin, sizeSpin;
  plat::CFont* fontA = nullptr;
  plat::CFont* fontABold = nullptr;
  plat::CFont* fontB = nullptr;
  double pointsA = 9, pointsB = 9;
  plat::POINT prefillPoint{0, 0};
  std::string prefillAccount;
  std::string prefillSymbol;
  double prefillPrice = 0;
  int32_t prefillSize = 100;
  bool canAdd = false;
  nbconfig::ValueBool pinned{false};
  nbconfig::ValueString lastAccount{""};
  nbaccounts::Account* owner = nullptr;    // the window's own account (simulated fills)
  nbaccounts::Account* watched = nullptr;  // test buying-power mode only
  nbrt::attachment watchedAttachment;
  std::map<std::string, std::string> accountNames;  // id -> display name
  std::string reportText;
  // The option lookups started; an answer for an older one is dropped.
  uint64_t lookups = 0;
};

class NBMockTradeWnd : public frame::QVBaseWnd2 {
 public:
  static constexpr UINT kAccountBoxId = 0, kSymbolBoxId = 1, kPriceSpinId = 6, kSizeSpinId = 7, kSideRadioId = 8;

  explicit NBMockTradeWnd(const nbui::frame::WindowContext& context);
  ~NBMockTradeWnd() override;

  // Opens the one popup (made from "MockTradePopup" in a frame of the caller's main frame when
  // none is open) prefilled with the caller's values, centred on the point unless pinned; null
  // when no popup could be made (none without a main frame).
  static NBMockTradeWnd* Open(nbui::frame::IWindowManager* windows, plat::POINT point, const std::string& accountId,
                              const std::string& symbol, double price, int32_t size);
  static void DismissPopup();
  static NBMockTradeWnd* OpenPopup(nbui::frame::IWindowManager* windows);
  static nbconfig::DetachedWindowState DefaultWindowState();
  // The popup's frame rectangle centred on the point, fitted onto a monitor.
  static plat::RECT CentredAt(plat::POINT point, plat::SIZE size);

  // QVWnd
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  // QVBaseWnd
  std::shared_ptr<frame::Layout> GetLayout() override;
  plat::SIZE GetMinTrackSize() override;
  plat::SIZE GetMaxTrackSize() override;
  void OnPageRemoved(frame::QVDetachedFrame* frame, int page, int nextPage) override;
  void OnPinClicked(int button, plat::POINT cursor) override;
  // QVBaseWnd2
  void OnInitialized() override;
  void OnEmbedApply() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  // The element creation at the end of the window's creation.
  void CreateElements();
  void ShowPrefilled();
  void OnFrameClosing();
  void OnPinToggled();
  // Letters and "!", ",", "." typed while the popup itself has the focus go to the symbol box.
  bool OnChar(UINT c);

  std::unique_ptr<NBMockTradeWndImpl> impl;
  std::shared_ptr<LayoutMockTrade> layout;
  bool elementsMade = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace nbui::account
