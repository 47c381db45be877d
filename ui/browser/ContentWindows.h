#pragma once
// The content windows on the HTML window bases: fundamentals and the three rankings types
// (a symbol page with a tab), the short request form, the analytics widget windows and the
// HTML test windows. What comes from the page is checked before it reaches the shell or (on
// the symbol pages and the short request) a symbol, and is percent-encoded in any address;
// the earnings watcher's tickers reach the group as the page gives them. User-interface
// thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ValueAtomic.h"
#include "ui/controls/NBFundamentalsWndImpl.h"
#include "ui/browser/HtmlWindows.h"
#include "ui/controls/NoBrowserText.h"

namespace nbconfig { class QVConfig; }

namespace nbui::browser {

// Where the windows log (the program fills it, tests replace it).
struct ContentWindowHooks {
  std::function<void(const std::string& category, const std::string& text)> log;
  static ContentWindowHooks& Instance();
  static void Reset();
};

using nbui::controls::NoBrowserText;
// Bytes other than A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex).
std::string PercentEncode(std::string_view text);
// A page's launch address: an http or https address with a host and a slash after it,
// leading white space dropped; none otherwise.
std::optional<std::string> ValidLaunchUrl(const std::string& data);
// One word of letters, digits and underscores, surrounding white space dropped; none otherwise.
std::optional<std::string> ValidTicker(const std::string& data);
// base + "?ticker=" + symbol + "&tab=" + tab, both percent-encoded.
std::string SymbolPageAddress(const std::string& base, const std::string& symbol, const std::string& tab);
// Every "{SYMBOL}" of the template as the percent-encoded symbol.
std::string WidgetAddress(const std::string& addressTemplate, const std::string& symbol);
// changeSymbolName(<symbol as a JSON string>);
std::string ChangeSymbolScript(const std::string& symbol);
// A JSON string literal of UTF-8 text (safe inside script).
std::string JsonString(std::string_view text);

// The address of a Windows setting of the configuration by name (empty when unknown or with
// no configuration).
std::string WindowsAddress(nbconfig::QVConfig* config, const std::string& key);

// Fundamentals and rankings: a logged-in page for the group's symbol and the tab "T".
struct SymbolPageKind {
  std::string name;  // "Fundamentals", "Rankings"
  std::string launchEvent;
  std::vector<std::string> tickerEvents;
};

class NBSymbolPageWnd : public HTMLLoggedInWnd {
 public:
  ~NBSymbolPageWnd() override;
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void OnGroupSymbol() override { OnSymbolChanged(); }
  void OnSymbolChanged();
  void OnDocUpdate(const std::string& type, const std::string& data);
  const std::string& Tab() const { return const_cast<NBSymbolPageWnd*>(this)->TabValue().value; }

 protected:
  // listen: the page's events reach OnDocUpdate through a listener of this window's own;
  // without it the derived window registers its listener.
  NBSymbolPageWnd(const nbui::frame::WindowContext& context, SymbolPageKind kind, bool listen);
  void OnLoggedIn() override;
  // The tab last selected in the page, saved under "T".
  virtual nbconfig::ValueString& TabValue() = 0;
  // Whether the page of this symbol is the one loaded (nothing is loaded again).
  virtual bool IsLoaded(const std::string& symbol) = 0;
  virtual void SetLoaded(const std::string& symbol) = 0;
  // The next load happens whatever the symbol.
  virtual void ForgetLoaded() = 0;

 private:
  SymbolPageKind kind_;
};

// Its state of the page exchange (listener, layout, loaded symbol, tab) is the record's.
class NBFundamentalsWnd final : public NBSymbolPageWnd, public nbui::controls::FundamentalsPageEvents {
 public:
  explicit NBFundamentalsWnd(const nbui::frame::WindowContext& context);
  ~NBFundamentalsWnd() override;
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void OnPageEvent(const std::string& type, const std::string& data) override { OnDocUpdate(type, data); }
  const nbui::controls::NBFundamentalsWndImpl& Record() const { return *impl_; }

 protected:
  nbconfig::ValueString& TabValue() override;
  bool IsLoaded(const std::string& symbol) override;
  void SetLoaded(const std::string& symbol) override;
  void ForgetLoaded() override;

 private:
  std::unique_ptr<nbui::controls::NBFundamentalsWndImpl> impl_;
  bool forgotten_ = true;  // the next load happens whatever the symbol
};
class NBRankingsWnd final : public NBSymbolPageWnd {
 public:
  explicit NBRankingsWnd(const nbui::frame::WindowContext& context);

 protected:
  nbconfig::ValueString& TabValue() override { return tab_; }
  // A linked window only loads a new symbol.
  bool IsLoaded(const std::string& symbol) override;
  void SetLoaded(const std::string& symbol) override { lastSymbol_ = symbol; }
  void ForgetLoaded() override { lastSymbol_.reset(); }

 private:
  std::optional<std::string> lastSymbol_;  // none forces the next load
  nbconfig::ValueString tab_{""};
};

class NBShortRequestWnd final : public HTMLLoggedInWnd {
 public:
  static constexpr uint32_t kMessageColour = 0x100000F;
  explicit NBShortRequestWnd(const nbui::frame::WindowContext& context);
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void OnGroupSymbol() override { OnSymbolChanged(); }
  void OnSymbolChanged();
  void OnDocUpdate(const std::string& type, const std::string& data);

 protected:
  void OnLoggedIn() override;
  void OnReady() override;

 private:
  void EvalScript(const std::string& script);
  std::optional<std::string> lastSymbol_;  // none forces the next load
};

// The analytics widgets: one address setting each; two follow the group's symbol through
// "{SYMBOL}"; the earnings watcher's list tickers set the group's symbol.
class NBCAWidgetWnd : public HTMLBaseWnd {
 public:
  NBCAWidgetWnd(const nbui::frame::WindowContext& context, std::string addressKey, bool followsSymbol);
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void OnGroupSymbol() override;
  const std::string& AddressKey() const { return addressKey_; }

 protected:
  void OnInitialized() override;
  void LoadForSymbol();

 private:
  std::string addressKey_;
  bool followsSymbol_;
  std::string lastSymbol_;
};

class NBCAEarningsWatcher final : public NBCAWidgetWnd {
 public:
  explicit NBCAEarningsWatcher(const nbui::frame::WindowContext& context);
  // Gives every LI with a valid "ticker" attribute a click handler (at most one run queued).
  void RegisterSymClicks();
  void OnTickerClick(const std::string& ticker);

 protected:
  void OnReady() override;

 private:
  void ScheduleRegister();
  bool registerPending_ = false;
};

// The fixed public page the test windows show at first.
extern const char* const kDemonstrationPage;

// The HTML test windows: the address in their setting "U" (the logged-in one after the web
// login, again on every new symbol of its group).
class NBHtmlTestWnd final : public HTMLBaseWnd {
 public:
  using HTMLBaseWnd::HTMLBaseWnd;
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  nbconfig::ValueString& Address() { return address_; }
  frame::SettingsPageList CreateSettingsForm() override;

 protected:
  void OnInitialized() override;

 private:
  nbconfig::ValueString address_{kDemonstrationPage};
};
class NBHtmlTestLoggedInWnd final : public HTMLLoggedInWnd {
 public:
  explicit NBHtmlTestLoggedInWnd(const nbui::frame::WindowContext& context);
  // "FundamentalsUrl" followed by "?ticker=T".
  std::string FallbackAddress() const;
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void OnGroupSymbol() override { OnSymbolChanged(); }
  void OnSymbolChanged();
  nbconfig::ValueString& Address() { return address_; }
  frame::SettingsPageList CreateSettingsForm() override;

 protected:
  void OnLoggedIn() override;

 private:
  // Mend: cleared at the login to none, not to the empty text, so the load after the login
  // always runs: a linked window whose group has no symbol would compare "" with "" and
  // stay blank after the web login.
  std::optional<std::string> lastSymbol_;
  nbconfig::ValueString address_;
};

// Makers of the window types.
frame::QVWnd* NewNBFundamentalsWnd(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBRankingsWnd(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBShortRequestWnd(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBHtmlTestWnd(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBHtmlTestLoggedInWnd(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBCATop10Sentiment(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBCABottom10Sentiment(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBCASentimentOdometer(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBCAIntradaySentiment(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBCAAccurateAccountsLong(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBCAAccurateAccountsShort(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBCAEarningsWatcher(nbui::frame::WindowContext& context);

}  // namespace nbui::browser
