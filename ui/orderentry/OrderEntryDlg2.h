#pragma once
// OrderEntryDlg2: the keyboard order entry dialog (the small order popup). A borderless drawn
// dialog of two rows that opens above the quote window a confirmable command key came from;
// the command fills it through the popup operations, the trader adjusts it from the keyboard
// and sends it with Enter or dismisses it with Tab. Runs modally; while open it follows the
// quote's book through its observer and installs the thread hooks that turn stray letters
// and clicks on other windows' frames into a dismissal. User-interface thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandConfirmable.h"
#include "commands/CommandEnvironment.h"
#include "config/ConfigHandle.h"
#include "platform/gui/WindowInput.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/controls/QVForm.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::draw {
class ClickText;
class DEBackground;
class DEText;
class DisplayElement;
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::controls { class EditDrop; }
namespace nbui::frame {
class Group;
class GroupMember;
class GroupMemberWindow;
}  // namespace nbui::frame
namespace nbconfig {
class KeyboardMapping;
class QVConfig;
}  // namespace nbconfig
namespace nbui::quote {
class QVQuoteWnd;
}  // namespace nbui::quote
namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata

namespace nbui::orderentry {

class OrderEntryDlg2;

constexpr UINT kOrderEntryDlg2Template = 1117;

class OrderEntryDlg2Impl {
 public:
  OrderEntryDlg2Impl(OrderEntryDlg2* owner, nbconfig::ConfigHandle config);

  OrderEntryDlg2* dialog;
  bool updating = false;
  bool buySide = false;
  bool displaySizeDisabled = false;
  nbconfig::KeyboardMapping* keyMap = nullptr;
  nbcommands::CommandEnvironment environment;
  std::shared_ptr<frame::Group> group;
  frame::GroupMember* groupMember = nullptr;
  frame::GroupMemberWindow* level2Window = nullptr;
  nbui::quote::QVQuoteWnd* quoteWindow = nullptr;
  int32_t tier = 100;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool sizeFieldWanted = true;
  std::string commandName;
  std::weak_ptr<nbcommands::CommandConfirmable> firstCommand;
  // Keeps the first command alive while it is shown (the weak reference reads it).
  std::shared_ptr<nbcommands::CommandConfirmable> firstCommandHeld;
  std::shared_ptr<nbcommands::CommandConfirmable> command;
  double trackedPrice = 0;
  bool priceLocked = false;
  std::shared_ptr<nbui::draw::DEText> title, subtitle, priceLabel, statusLine;
  std::shared_ptr<nbui::draw::DETextInRect> detailBox;
  std::string marketText;
  int32_t intOption = 4;
  std::shared_ptr<nbui::controls::EditDrop> destinationField, routeField;
  bool routeShown = false;
  int32_t secondaryMode = 0;
  std::string displaySizeText;
  std::shared_ptr<nbui::controls::EditDrop> displaySizeField;
  int32_t displaySizeMode = 0;
  int32_t stopAmountMode = 0;
  bool rawMarketCodes = false;
  std::string priceText;
  std::shared_ptr<nbui::controls::EditDrop> priceField;
  int32_t size = 0;
  std::shared_ptr<nbui::controls::EditDrop> sizeField;
  int32_t priceMode = 0;
  // H, A, N, D, O.
  std::map<char, std::shared_ptr<nbui::draw::ClickText>> flagButtons;
  std::shared_ptr<nbui::draw::DEBackground> border, sideBar;
  std::shared_ptr<nbui::draw::ClickText> pin;
  std::shared_ptr<nbmarketdata::Quote> followedQuote;
  nbrt::attachment quoteAttachment;
  // The configuration the maker handed (the frame's).
  nbconfig::ConfigHandle configuration;
  std::map<char, nbcommands::OEPopup::KeyHandler> keyHandlers;
  // The drawn texts and backgrounds on the form (made again by each prepare).
  std::vector<std::shared_ptr<nbui::draw::DisplayElement>> drawn;

  // Colours of the side (buy green, sell red, none grey) and the texts' colour.
  COLORREF sideColour = RGB(127, 127, 127);
  COLORREF textColour = RGB(220, 45, 220);
  // Which fields are placed and shown (the others sit off the form).
  bool sizeFieldShown = false, priceFieldShown = false, destinationShown = false, displaySizeShown = false;
  nbui::draw::TextFont titleFont, priceFont, statusFont, detailFont, flagFont, pinFont;
};

class OrderEntryDlg2 : public nbui::controls::QVForm,
                       public nbui::controls::ConfigHolder,
                       public nbrt::Observer,
                       public nbcommands::OEPopup {
 public:
  // config: the configuration of the window that makes it.
  OrderEntryDlg2(plat::CWnd* parent, nbconfig::ConfigHandle config);
  ~OrderEntryDlg2() override;

  // OEPopup
  bool Show() override;
  void DismissPopup() override;
  bool Prepare(const std::shared_ptr<nbcommands::CommandConfirmable>& command, nbcommands::CommandEnvironment& env, bool fresh) override;
  void SetSide(int32_t side) override;
  void SetFlagD(const std::string& text) override { SetFlag('D', text); }
  void SetFlagO(const std::string& text) override { SetFlag('O', text); }
  void SetCornerMarker(const std::string&) override {}
  void SetFlagN(const std::string& text) override { SetFlag('N', text); }
  void SetFlagA(const std::string& text) override { SetFlag('A', text); }
  void SetFlagH(const std::string& text) override { SetFlag('H', text); }
  void SetDisplaySize(int32_t mode, const std::string& text) override;
  void SetSecondary(int32_t mode, const std::string& text) override;
  void SetPrice(int32_t mode, const std::string& text) override;
  void SetSize(int32_t mode, int32_t size) override;
  void SetRoute(const std::string& code) override;
  void SetTitle(int32_t mode, const std::string& text) override;
  void SetSubtitle(int32_t mode, const std::string& text) override;
  void SetStopAmount(int32_t mode, const std::string&) override;
  void SetStatusText(const std::string& text) override;
  void SetTrackedPrice(double price) override;
  void ShowSizeField(bool show) override;
  void DisableDisplaySize() override;
  void SetIntOption(int32_t value) override;
  void SetSideUnset(bool unset) override;
  void AddKeyHandler(char key, KeyHandler handler) override;
  bool Apply(const KeyHandler& handler) override;
  void AttachQuote() override;
  void DetachQuote() override;
  void RefreshValues() override;

  // Observer: level 2 and ECN updates of the followed quote.
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "OrderEntryDlg2"; }

  // CDialog
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;

  // Sends the working command (Enter); shift: the standard shave.
  void SendOrder(bool shift);
  // The keys before they reach the controls; true when consumed.
  bool PreTranslateKey(plat::MSG* msg);
  // The repeated command key.
  void OnRepeatedCommandKey();
  // The pin was clicked.
  void OnPinClicked();
  // Lays the drawn elements out again (nothing before the window exists).
  void Relayout();

  OrderEntryDlg2Impl& Impl() { return *impl; }
  // The configuration it was handed while that lives, else the logged-in trader's.
  nbconfig::QVConfig* Config() const;
  nbconfig::QVConfig* ControlsConfig() const override { return Config(); }
  // The field handlers (selection text), as the drop-downs call them.
  void OnRouteChosen(const std::string& text);
  void OnDestinationChosen(const std::string& text);
  void OnSizeChosen(const std::string& text);
  void OnPriceChosen(const std::string& text);
  void OnDisplaySizeChosen(const std::string& text);

  // The dialog the hooks post their Tab to (the last one that installed a hook).
  static HWND& HookTarget();
  static LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<OrderEntryDlg2Impl> impl;
  plat::HHOOK mouseHook = nullptr;
  plat::HHOOK keyboardHook = nullptr;
  bool restartSize = false;
  bool keepFlagLetters = false;
  bool sideUnset = false;
  // Whether the last Show sent an order, and whether it was ended (sent or cancelled).
  bool sent = false;
  bool ended = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetFlag(char letter, const std::string& text);
  // The add-only and no-route letters the route or custom command carries.
  void SetFlagsFromCommand();
  void ApplySideColours();
  void PlaceFlagButtons();
  // The pin shown or hidden; its picture tells whether the quote window's popup is pinned.
  void ShowPin(bool show);
  void PlaceSizeField();
  void PlaceRowTwo();
  void CloseDown();
  // One line of the dialog's log: to the debug log under "OED: " and the command's description,
  // and with appLog to the application log under "OED:" and the description.
  void Log(const std::string& text, bool debugLog, bool appLog);
  bool Exists() const { return GetSafeHwnd() != nullptr; }
  std::string Describe() const;
  plat::RECT FieldRect(int leftUnits, int topUnits, int rightUnits, int bottomUnits) const;
  void ShowField(nbui::controls::EditDrop& field, bool show, plat::RECT rect);
};

}  // namespace nbui::orderentry
