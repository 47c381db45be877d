/*
 * Hosts a web page for option strategies in a browser window and translates between that page and
 * the trading program. Page messages enter through OnPageMessage and are dispatched by name in
 * HandleEvent; answers go back as named events through SendEvent. The window class reacts to
 * group, account and token changes, while its logic object holds the launchers, the subscriptions
 * and the underlier's data. A closing request waits until the script handler, a token, the
 * underlier and the page's own ready report are all there, so the paths that supply them try it
 * again. Work posted for later tests an alive flag first, because its object may be gone by then.
 */
#include "ui/options/VerolithWnd.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/SymData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/SecurityMaster.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/orders/BPAmount.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigWindows.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinThread.h"
#include "runtime/Message.h"
#include "runtime/TimeInForce.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/ContentWindows.h"
#include "ui/browser/TestWindowPages.h"
#include "ui/controls/Colors.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/html/HtmlText.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutVerolithWndKind;
using nbui::frame::MainFrameRect;
using nbui::frame::ModuleWindow;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::SetModuleWindowCreator;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
using nbaccounts::AppendBracketTag;
using nborders::IsBuySide;
using nborders::OptionInfo;
using nborders::tif;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;
using nbconfig::ConfigValueBool;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using plat::AfxMessageBox;
using plat::CWnd;
using plat::MB_OK;
using plat::POINT;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::HslColor;
using nbui::controls::RGBToHSL;
using nbui::controls::StockInput;

using nbui::browser::BrowserBaseWnd;
using nbui::browser::EngineMember;
using nbui::browser::EngineString;
using nbui::browser::EngineText;
using nbui::browser::FormAIChatWnd;
using nbui::browser::FormAddressPage;
using nbui::browser::HtmlFormPage;
using nbui::browser::MaskedValueText;
using nbui::browser::PercentEncode;

using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::EvalScript;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::QVFormWindowsHtml;

namespace nbui::options {

using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifImmediateOrCancel;

using nbcommon::CefValueToString;
using nbcommon::EngineDictionary;
using nbcommon::EngineDictionaryPtr;
using nbcommon::EngineList;
using nbcommon::EngineListPtr;
using nbcommon::EngineValue;
using nbcommon::EngineValuePtr;

namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::SecurityMaster;

namespace json = boost::json;
using nbcomplexorders::ComplexOrderLauncher;
using nbcomplexorders::ComplexOrderLeg;

// ---- engine values

namespace {

// The argument's kind decides what the value holds: Num(3) is a double, Int(3) an int. The
// difference matters on reading, since IntOf gives 0 for a double.
EngineValuePtr Num(double v) {
  auto out = std::make_shared<EngineValue>();
  out->value = v;
  return out;
}
EngineValuePtr Int(int32_t v) {
  auto out = std::make_shared<EngineValue>();
  out->value = v;
  return out;
}
EngineValuePtr Bool(bool v) {
  auto out = std::make_shared<EngineValue>();
  out->value = v;
  return out;
}
// The value holds a shared pointer to the dictionary, so later Set calls through any copy of the
// returned pointer fill the same dictionary.
EngineValuePtr Dict() {
  auto out = std::make_shared<EngineValue>();
  out->value = std::make_shared<EngineDictionary>();
  return out;
}
EngineValuePtr ListValue(const std::vector<std::string>& texts) {
  auto list = std::make_shared<EngineList>();
  for (const auto& t : texts) list->push_back(EngineString(t));
  auto out = std::make_shared<EngineValue>();
  out->value = list;
  return out;
}
// Null for a missing value as well as for one of another kind, so the result of a lookup can be
// passed straight in and needs one test.
EngineDictionaryPtr AsDict(const EngineValuePtr& v) {
  if (!v) return nullptr;
  const auto* d = std::get_if<EngineDictionaryPtr>(&v->value);
  return d ? *d : nullptr;
}
EngineListPtr AsList(const EngineValuePtr& v) {
  if (!v) return nullptr;
  const auto* l = std::get_if<EngineListPtr>(&v->value);
  return l ? *l : nullptr;
}
// The dictionary is a plain sequence of pairs, so an existing key has to be searched for;
// appending blindly would leave the key in it twice. A replaced value keeps its place, a new key
// goes last, and a target that is no dictionary is left as it is.
void Set(const EngineValuePtr& dict, std::string_view key, EngineValuePtr value) {
  EngineDictionaryPtr d = AsDict(dict);
  if (!d) return;
  const std::u16string k = HtmlText::Utf8OrAnsiToWide(key);
  for (auto& [name, v] : *d)
    if (name == k) {
      v = std::move(value);
      return;
    }
  d->emplace_back(k, std::move(value));
}
bool Has(const EngineValuePtr& dict, std::string_view key) { return EngineMember(dict, key) != nullptr; }
bool IsString(const EngineValuePtr& v) { return v && std::holds_alternative<std::u16string>(v->value); }
// A double, or an int taken as a double; none otherwise.
std::optional<double> Number(const EngineValuePtr& v) {
  if (!v) return std::nullopt;
  if (const auto* d = std::get_if<double>(&v->value)) return *d;
  // A whole strike such as 150 may arrive as an int; without this branch it would count as
  // missing.
  if (const auto* i = std::get_if<int32_t>(&v->value)) return static_cast<double>(*i);
  return std::nullopt;
}
// An int; any other value reads 0.
int32_t IntOf(const EngineValuePtr& v) {
  if (v)
    if (const auto* i = std::get_if<int32_t>(&v->value)) return *i;
  return 0;
}
// A copy without empty lists and dictionaries.
EngineValuePtr CopyWithoutEmpty(const EngineValuePtr& v) {
  if (!v) return v;
  if (EngineDictionaryPtr d = AsDict(v)) {
    auto copy = std::make_shared<EngineDictionary>();
    for (const auto& [k, e] : *d) {
      // Children are copied before they are tested, so emptiness travels upwards: in {"a": {"b":
      // []}} first b goes, then the a it leaves empty. The outermost value is returned even when
      // nothing is left in it.
      EngineValuePtr c = CopyWithoutEmpty(e);
      const auto cd = AsDict(c);
      const auto cl = AsList(c);
      if ((cd && cd->empty()) || (cl && cl->empty())) continue;
      copy->emplace_back(k, c);
    }
    auto out = std::make_shared<EngineValue>();
    out->value = copy;
    return out;
  }
  if (EngineListPtr l = AsList(v)) {
    auto copy = std::make_shared<EngineList>();
    for (const auto& e : *l) {
      EngineValuePtr c = CopyWithoutEmpty(e);
      const auto cd = AsDict(c);
      const auto cl = AsList(c);
      if ((cd && cd->empty()) || (cl && cl->empty())) continue;
      copy->push_back(c);
    }
    auto out = std::make_shared<EngineValue>();
    out->value = copy;
    return out;
  }
  // Texts and numbers get a value object of their own. With the containers rebuilt above, the
  // caller can write into the copy without changing the request it came from.
  return std::make_shared<EngineValue>(*v);
}

// The right is named by a pointer to member, so one function serves each boolean right; without a
// configuration the right counts as off.
bool RightOn(QVConfig* c, ConfigValueBool QVConfigRights::* right) {
  return c && (c->Rights().*right).value;
}
bool TestMode(QVConfig* c) {
  return c && c->Test().TestMode.value;
}

// Each entry ends in ";\n", so several problems stay apart in one log text, and a string that
// began empty is non-empty once a check has failed.
void AppendError(std::string& errors, const std::string& text) { errors += text + ";\n"; }

// "unexpected underlier" and "missing underlier" against the group's symbol; the underlier
// is absent afterwards when it differs.
void CheckUnderlier(std::optional<std::string>& underlier, const std::string& groupSymbol, std::string& errors) {
  if (!underlier) {
    AppendError(errors, "missing underlier, expecting " + groupSymbol);
  } else if (*underlier != groupSymbol) {
    AppendError(errors, "unexpected underlier, " + *underlier + ", expecting " + groupSymbol);
    // The callers test the optional afterwards, not the error text, so this reset is what makes
    // them refuse. It also means that legs have to be parsed before this check, while the page's
    // underlier is still there.
    underlier.reset();
  }
}

// Keeps an absent key (no value) apart from a key that is present with an empty text.
std::optional<std::string> TextKey(const EngineValuePtr& payload, std::string_view key) {
  EngineValuePtr v = EngineMember(payload, key);
  if (!v) return std::nullopt;
  return EngineText(v);
}

}  // namespace

// ---- tables and legs


const std::vector<std::pair<std::string, int32_t>>& verolith::TimeInForceTable() {
  // SendUIData offers these texts to the page and OpenOrder looks them up by exact match, so a
  // changed text changes both directions at once. The first two codes are durations in seconds: 1
  // hour is 3600, 3 minutes is 180.
  static const std::vector<std::pair<std::string, int32_t>> table{
      {"1 hour", 3600},        {"3 minutes", 180},           {"Day", kTifDay},
      {"FOK", kTifFillOrKill}, {"GTC", kTifGoodTillCanceled}, {"IOC", kTifImmediateOrCancel},
      {"Market Day", kTifGoodTillClose}};
  return table;
}

// The codes are compared as numbers in OpenOrder: 1 is a market order, above 1 has a stop, and 3
// needs a stop limit price as well. A new type must fit these comparisons.
const std::vector<std::pair<std::string, int32_t>>& verolith::OrderTypeTable() {
  static const std::vector<std::pair<std::string, int32_t>> table{{"Limit", 0}, {"Market", 1}, {"Stop", 2}, {"Stop Limit", 3}};
  return table;
}

namespace {
// Exact and case-sensitive: "Limit" is found, "limit" is not. No value means that the text is
// unknown, which differs from the valid code 0.
std::optional<int32_t> Lookup(const std::vector<std::pair<std::string, int32_t>>& table, const std::string& text) {
  for (const auto& [t, v] : table)
    if (t == text) return v;
  return std::nullopt;
}
}  // namespace

std::string verolith::OptionSymbol(const std::string& root, const std::string& expiry, char callPut, double strike) {
  char buf[64];
  // Rounded half up to four decimals before printing, then shortened, so that equal strikes give
  // equal symbols: 152.5 prints as "152.5000" and ends as "152.5".
  std::snprintf(buf, sizeof buf, "%.4f", std::floor(strike * 10000 + 0.5) / 10000);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The four decimals guarantee a point, where the stripping of zeros stops; zeros of the whole
  // part survive. "150.0000" becomes "150." and then "150".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return "!" + root + "/" + expiry + callPut + s;
}

// All or nothing: one unusable leg empties the whole result, so that no strategy is priced or
// traded with a leg missing. Callers must take the empty result as the sign of failure, because a
// leg without a side or ratio adds no text. A ratio of 0 or less passes here and is checked in
// OpenOrder.
std::vector<ComplexOrderLeg> verolith::ParseLegs(const EngineListPtr& legs, const std::string& underlier,
                                                 std::string& errors, nbmarketdata::MarketDataHost& marketData) {
  std::vector<ComplexOrderLeg> out;
  if (!legs) return out;
  for (size_t i = 0; i < legs->size(); ++i) {
    const EngineValuePtr& leg = (*legs)[i];
    if (!AsDict(leg)) return {};
    const std::string n = std::to_string(i);
    const std::string type = EngineText(EngineMember(leg, "SecurityType"));
    std::optional<std::string> symbol;
    if (type == "OPTION") {
      const std::string cp = EngineText(EngineMember(leg, "CallPut"));
      const std::optional<char> callPut = cp == "CALL" ? std::optional<char>('C') : cp == "PUT" ? std::optional<char>('P') : std::nullopt;
      const std::string expiration = EngineText(EngineMember(leg, "Expiration"));
      // Begins with one empty piece, so a text without a separator counts as one piece and a text
      // with two separators as three.
      std::vector<std::string> pieces(1);
      for (char c : expiration) {
        if (c == '/' || c == '-') {
          // Bounds the work on a long text from the page; sixteen pieces fail the test for three
          // anyway.
          if (pieces.size() >= 16) break;
          pieces.emplace_back();
        } else {
          pieces.back() += c;
        }
      }
      std::optional<std::string> expiry;
      if (pieces.size() == 3) {
        std::string code;
        for (const auto& p : pieces) {
          char two[8];
          // Takes the last two digits of each piece: 2026 gives "26" and 1 gives "01". The pieces
          // keep their order, so the page must send year, month, day, as BuildCloseRequest writes
          // them. The remainder keeps the number within two digits.
          std::snprintf(two, sizeof two, "%02ld", std::labs(std::strtol(p.c_str(), nullptr, 10)) % 100);
          code += two;
        }
        expiry = code;
      }
      const std::optional<std::string> root = TextKey(leg, "Root");
      const std::optional<double> strike = Number(EngineMember(leg, "Strike"));
      // Each missing part is reported by itself, not as an else branch, so that one log entry
      // names everything wrong with this leg.
      if (!callPut) AppendError(errors, "leg " + n + " missing callput");
      if (!expiry)
        AppendError(errors, expiration.empty() ? "leg " + n + " missing expiration"
                                               : "leg " + n + " invalid expiration, " + expiration);
      if (!root) AppendError(errors, "leg " + n + " missing root");
      if (!strike) AppendError(errors, "leg " + n + " missing strike");
      if (callPut && expiry && root && strike) symbol = OptionSymbol(*root, *expiry, *callPut, *strike);
    } else if (type == "EQUITY") {
      // An equity leg carries no symbol of its own; it is taken to be the underlier's shares.
      symbol = underlier;
    } else if (type == "INDEX") {
      AppendError(errors, "invalid leg " + n + " symbol, type INDEX");
    } else {
      AppendError(errors, "invalid leg " + n + " security type, " + type);
    }
    const EngineValuePtr ratio = EngineMember(leg, "Ratio");
    const std::string side = EngineText(EngineMember(leg, "Side"));
    const char sideCode = side == "BUY" ? 'B' : side == "SELL" ? 'S' : 0;
    // Tested after the texts are gathered, so the report on this leg is complete; the legs after
    // it are no longer looked at.
    if (!ratio || !sideCode || !symbol) return {};
    out.emplace_back(marketData, *symbol, sideCode, IntOf(ratio), 0);
  }
  return out;
}

// Orders by symbol, then side, then ratio. Besides sorting, it serves as the equality test in
// GetMarketData: two legs are the same when neither comes before the other.
bool verolith::CompareLegs(const ComplexOrderLeg& a, const ComplexOrderLeg& b) {
  const std::string sa = a.Symbol(), sb = b.Symbol();
  if (sa != sb) return sa < sb;
  if (a.side != b.side) return a.side < b.side;
  return a.ratio < b.ratio;
}

void verolith::FillStrategyValues(const ComplexOrderLauncher& l, const EngineValuePtr& payload) {
  Set(payload, "Delta", Num(l.NetDelta()));
  Set(payload, "Vega", Num(l.NetVega()));
  Set(payload, "Theta", Num(l.NetTheta()));
  Set(payload, "Gamma", Num(l.NetGamma()));
  const double natural = l.NetPrice(true), multiple = l.premiumMultiple;
  // The sign of NetPrice(true) decides which of the two prices is the bid. With 2.40 from
  // NetPrice(true), 2.20 from NetPrice(false) and a multiple of 1, the bid is 2.20 and the ask
  // 2.40; with -2.40 and -2.20 the bid is -2.40.
  const double bid = (natural >= 0 ? l.NetPrice(false) : l.NetPrice(true)) / multiple;
  const double ask = (natural >= 0 ? l.NetPrice(true) : l.NetPrice(false)) / multiple;
  Set(payload, "Bid", Num(bid));
  Set(payload, "Ask", Num(ask));
  const double half = (bid + ask) / 2;
  // Rounds the mid to cents, halves away from zero, in whole thousandths. Bid 1.25 and ask 1.50
  // give 1.375, so 1375 + 5 = 1380, then 138 and 1.38. The subtracted 5 does the same for a
  // negative mid: -1.375 becomes -1.38.
  const int64_t t = static_cast<int64_t>(half * 1000) + (half >= 0 ? 5 : -5);
  Set(payload, "Mid", Num(static_cast<double>(t / 10) / 100.0));
  EngineListPtr legs = AsList(EngineMember(payload, "Legs"));
  // Leg values are written by position, so they are left out when the counts differ. The totals
  // above are in the payload by then and stay there.
  if (!legs || legs->size() != l.legs.size()) return;
  for (size_t i = 0; i < legs->size(); ++i) {
    const auto& md = l.legs[i].marketData;
    if (!md || md->GetSymbol().empty() || !AsDict((*legs)[i])) continue;
    // The open interest the option's quote keeps from its trade statistics.
    const std::shared_ptr<nbmarketdata::Quote> quote = md->Host().Quotes().Get(md->GetSymbol(), false);
    // Without a quote the open interest is sent as 0 rather than left out, so the page finds the
    // key on each leg that has data.
    Set((*legs)[i], "OpenInterest", Num(quote ? static_cast<double>(quote->optionPrintFigure1) : 0.0));
    Set((*legs)[i], "Volume", Num(static_cast<double>(md->impl->volume)));
    Set((*legs)[i], "IV", Num(md->impl->greeks[0]));
  }
}

std::shared_ptr<nbui::controls::FormLayout> verolith::TestHookForm(const std::string& text) {
  using nbui::controls::QVResources;
  auto px = [](double points) { return nbrt::DpiPoints::ToPixelsCached(points); };
  const nbui::draw::TextFont* font = QVResources::TextFontOf(nbui::controls::GetFont("Calibri", px(12), false, false, false));
  const plat::SIZE extent = nbui::controls::GetSharedTextRenderer().GetTextExtent(text, font);
  // The form grows with the text but has a least size. Of the 94 points added, 67 lie left of the
  // text and 17 right of it, which leaves 10 to spare; in the height, 83 is 28 above, 43 below and
  // 12 to spare.
  const int width = std::max<int>(px(114), extent.cx + px(94));
  const int height = std::max<int>(px(111), extent.cy + px(83));
  auto layout = nbui::controls::MakeFormBackground(plat::SIZE{width, height}, true, false, false);
  layout->Add(nbui::controls::MakeDEODBitmap(
      std::make_shared<nbui::controls::ExclamationMarkPic>(nbui::controls::ResolveColor(0x100000a),
                                                           nbui::controls::ResolveColor(0x100000f),
                                                           nbui::controls::ResolveColor(0x1000002), true),
      17, 14, 57, 54));
  layout->Add(std::make_shared<nbui::draw::DETextInRect>(text, RECT{px(67), px(28), width - px(17), height - px(43)}, font,
                                                         nbui::controls::ResolveColor(0x1000018), 0));
  return layout;
}

// Empty entries inside the text are kept, a trailing comma adds none: "A,,B," gives "A", "" and
// "B". Blanks around an entry are not trimmed.
std::vector<std::string> verolith::SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::string piece;
  for (char c : text) {
    if (c == ',') {
      out.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) out.push_back(piece);
  return out;
}

std::string verolith::PageAddress(const std::string& addressTemplate, const std::string& symbol, bool dark) {
  std::string out = addressTemplate;
  auto replaceAll = [&out](const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that holds the placeholder
    // itself is not replaced again and the loop comes to an end.
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + with.size()))
      out.replace(at, what.size(), with);
  };
  // Mend: the symbol went into the address as it was typed, so "&", "#", "?" or "/" in it
  // changed which page or query the window loaded. It is percent-encoded (a blank as "%20").
  replaceAll("{symbol}", symbol.empty() ? "%20" : PercentEncode(symbol));
  // In light mode the placeholder is removed, not filled with a word of its own.
  replaceAll("{mode}", dark ? "darkmode" : "");
  return out;
}

// ---- closing positions

ClosingOp::ClosingOp(std::string u, std::vector<std::string> symbols, std::vector<int32_t> quantities, bool equity,
                     int32_t equityQuantity)
    : underlier(std::move(u)), optionSymbols(std::move(symbols)), ratios(std::move(quantities)), hasEquity(equity),
      equityRatio(equityQuantity) {
  // Without options, or with a quantity missing for one of them, the quantities stay as they were
  // given and are not reduced.
  if (optionSymbols.empty() || ratios.size() != optionSymbols.size()) return;
  // The greatest common divisor of all quantities becomes the order quantity and the rest the leg
  // ratios. Options of 10 and -20 with 500 shares have the divisor 10, which gives ratios 1 and
  // -2, an equity ratio of 50 and a quantity of 10. Signs survive because the divisor is taken
  // from magnitudes.
  int64_t d = hasEquity ? std::llabs(equityRatio) : std::llabs(ratios.front());
  for (int32_t q : ratios) d = std::gcd(d, std::llabs(q));
  // The divisor is 0 only when all the quantities it was taken from are 0; the divisions below
  // would then be by zero.
  if (d == 0) {
    quantity = 0;
    return;
  }
  equityRatio = static_cast<int32_t>(equityRatio / d);
  for (int32_t& r : ratios) r = static_cast<int32_t>(r / d);
  quantity = static_cast<int32_t>(d);
}

std::shared_ptr<ComplexOrderLauncher> ClosingOp::MakeLauncher(Account* account,
                                                              nbmarketdata::MarketDataHost& marketData) const {
  auto l = std::make_shared<ComplexOrderLauncher>(3, underlier, account, nullptr);
  // The parent is entered as a buy whichever way the position lies; the direction is carried by
  // the legs. A ratio of 3 becomes a sale of 3, a ratio of -3 a purchase of 3.
  l->SetParentTerms('B', quantity, 0, "", 0, "", 0, false);
  // A long position is closed by selling, a short one by buying.
  if (hasEquity) l->AddMarketData(ComplexOrderLeg(marketData, underlier, equityRatio <= 0 ? 'B' : 'S', std::abs(equityRatio), 1));
  // The constructor accepts lists of different lengths, so the loop stops at the shorter one.
  for (size_t i = 0; i < std::min(optionSymbols.size(), ratios.size()); ++i)
    l->AddMarketData(ComplexOrderLeg(marketData, optionSymbols[i], ratios[i] <= 0 ? 'B' : 'S', std::abs(ratios[i]), 1));
  return l;
}

// Turns a launcher into the request the page understands, with the same keys and words that
// OpenOrder and ParseLegs read back. The messages string must come in empty: any text in it makes
// the result null.
EngineValuePtr BuildCloseRequest(const ComplexOrderLauncher* launcher, std::string& messages) {
  EngineValuePtr request = Dict();
  if (!launcher) {
    AppendError(messages, "launcher creation");
    return nullptr;
  }
  if (launcher->quantity == 0) AppendError(messages, "quantity zero");
  if (launcher->underlier.empty()) AppendError(messages, "invalid underlier");
  if (launcher->legs.empty()) AppendError(messages, "no legs");
  // The checks above are gathered first, so that one answer names all the reasons.
  if (!messages.empty()) return nullptr;
  Set(request, "Qty", Int(launcher->quantity));
  Set(request, "Underlier", EngineString(launcher->underlier));
  auto legs = std::make_shared<EngineList>();
  for (size_t i = 0; i < launcher->legs.size(); ++i) {
    const ComplexOrderLeg& leg = launcher->legs[i];
    EngineValuePtr d = Dict();
    Set(d, "Side", EngineString(IsBuySide(static_cast<char>(leg.side)) ? "BUY" : "SELL"));
    Set(d, "Ratio", Int(leg.ratio));
    if (const OptionInfo* o = leg.Option()) {
      Set(d, "SecurityType", EngineString("OPTION"));
      Set(d, "CallPut", EngineString(o->putCall == 'C' ? "CALL" : "PUT"));
      char date[16];
      // Year first and with dashes, the order and one of the separators ParseLegs expects.
      std::snprintf(date, sizeof date, "%d-%02d-%02d", o->expiryLocal.year, o->expiryLocal.month, o->expiryLocal.day);
      Set(d, "Expiration", EngineString(date));
      Set(d, "Root", EngineString(o->root ? o->root->root : std::string()));
      Set(d, "Strike", Num(o->strike));
    } else if (!leg.Symbol().empty() && leg.Symbol()[0] == '.') {
      AppendError(messages, "invalid leg " + std::to_string(i) + " symbol, type INDEX");
    } else {
      Set(d, "SecurityType", EngineString("EQUITY"));
    }
    legs->push_back(d);
  }
  if (!messages.empty()) return nullptr;
  auto legsValue = std::make_shared<EngineValue>();
  legsValue->value = legs;
  Set(request, "Legs", legsValue);
  return request;
}

// ---- subscriptions

std::shared_ptr<StrategySubscription> StrategySubscription::Create(const std::string& id, const EngineValuePtr& payload,
                                                                   NBVerolithWnd& window) {
  // The reduced copy is kept in the subscription, because each later update is built from it.
  EngineValuePtr request = CopyWithoutEmpty(payload);
  std::string errors;
  const std::optional<std::string> underlier = TextKey(request, "Underlier");
  std::vector<ComplexOrderLeg> legs;
  if (underlier) {
    if (EngineListPtr list = AsList(EngineMember(request, "Legs"))) legs = verolith::ParseLegs(list, *underlier, errors, window.Context().MarketData());
  } else {
    AppendError(errors, "missing underlier");
  }
  if (!underlier || legs.empty()) {
    window.Context().MarketData().AppLog("VerolithSubscription", errors);
    return nullptr;
  }
  auto launcher = std::make_shared<ComplexOrderLauncher>(3, *underlier, window.account, nullptr);
  // This launcher serves to value the legs and is not sent, so it gets no quantity, price or
  // route.
  launcher->SetParentTerms('B', 0, 0, "", 0, "", 0, false);
  for (const auto& leg : legs) launcher->AddMarketData(leg);
  return std::make_shared<StrategySubscription>(id, std::move(launcher), window, std::move(request));
}

StrategySubscription::StrategySubscription(std::string i, std::shared_ptr<ComplexOrderLauncher> l, NBVerolithWnd& w,
                                           EngineValuePtr r)
    : id(std::move(i)), launcher(std::move(l)), owner(&w), request(std::move(r)) {}

// The alive flag falls first, so an update still waiting in the queue does nothing. Then the
// object leaves the legs' market data, which would otherwise keep a listener that no longer
// exists.
StrategySubscription::~StrategySubscription() {
  *alive_ = false;
  if (launcher)
    for (const auto& leg : launcher->legs)
      if (leg.marketData) leg.marketData->Detach(this);
}

void StrategySubscription::Start() {
  // Set before the legs are attached; HandleMessage ignores what comes while this is false, and a
  // message may arrive as soon as the first leg is attached.
  active = true;
  for (const auto& leg : launcher->legs)
    if (leg.marketData && !leg.marketData->GetSymbol().empty())
      leg.marketData->Attach(this, MarketData::FieldMask::FromBits(1u << MarketData::FieldMask::kLevel1));
}

// Bundles a burst of quotes into one update: the first message posts it for kThrottle later, those
// in between are dropped. Nothing is lost, because BuildData reads the values when the update runs
// and not when the message came.
void StrategySubscription::HandleMessage(const Message*) {
  if (!active || updatePending) return;
  updatePending = true;
  std::weak_ptr<bool> alive = alive_;
  Post(
      [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        // Cleared before the data is built, so that the next message can post again even when
        // there is nothing to send this time.
        updatePending = false;
        if (EngineValuePtr data = BuildData(); data && owner && owner->impl)
          owner->impl->SendEvent("nb-trader-verolith-update-market-data", data, false);
      },
      kThrottle);
}

EngineValuePtr StrategySubscription::BuildData() const {
  if (!launcher || launcher->legs.empty()) return nullptr;
  // Starts from the page's request each time, so the page gets its own keys back together with the
  // new values and the kept request stays unchanged.
  EngineValuePtr data = CopyWithoutEmpty(request);
  verolith::FillStrategyValues(*launcher, data);
  return data;
}

// ---- the logic object

NBVerolithWndImpl::NBVerolithWndImpl(NBVerolithWnd& w)
    : underlierData(std::make_shared<MarketData::Data>(w.Context().MarketData(), std::string())), window(w) {
  subscriptions.max_load_factor(1.0);
  std::weak_ptr<bool> alive = alive_;
  // The permission check may answer after this object is gone, so the callback holds a weak alive
  // flag and tests it before it touches the object.
  symbolCallback = std::make_shared<std::function<void(const std::string&, bool)>>(
      [this, alive](const std::string& symbol, bool permitted) {
        if (auto a = alive.lock(); a && *a) SetUnderlier(symbol, permitted);
      });
}

NBVerolithWndImpl::~NBVerolithWndImpl() {
  *alive_ = false;
  // The subscriptions go while the rest of the object is still whole, since their destructors run
  // here. The tokens are overwritten at their full length before their strings give the memory
  // back.
  subscriptions.clear();
  if (underlierData) underlierData->Detach(this);
  accessToken.assign(accessToken.size(), '\0');
  refreshToken.assign(refreshToken.size(), '\0');
}

void NBVerolithWndImpl::Log(const std::string& category, const std::string& text) const {
  window.Context().MarketData().AppLog(category, text);
}

std::string NBVerolithWndImpl::UnderlierSymbol() const { return underlierData ? underlierData->GetSymbol() : std::string(); }

void NBVerolithWndImpl::LoadPage() {
  const HslColor background = RGBToHSL(window.GetColor(0x1000002));
  const HslColor other = RGBToHSL(window.GetColor(0x1000018));
  // Dark unless the first colour is lighter than the second: lightness 0.2 against 0.9 is dark,
  // 0.9 against 0.2 is light, and equal values count as dark.
  const bool dark = !(background.lightness * 100 > other.lightness * 100);
  QVConfig* c = window.Config();
  const std::string url = c && c->Windows() ? c->Windows()->VerolithUrl.value : std::string();
  window.DisabledLoadURLAndOnReady(verolith::PageAddress(url, window.GetSymbol(), dark));
}

void NBVerolithWndImpl::SetUnderlier(const std::string& symbol, bool) {
  // A repeated symbol is skipped only while the layout has a link mode other than 0; otherwise the
  // data is attached anew and the page is told again.
  if (layout && layout->linkMode != 0 && symbol == UnderlierSymbol()) return;
  // The old data has to be left before the pointer is replaced, while it can still be reached.
  if (underlierData) underlierData->Detach(this);
  underlierData = std::make_shared<MarketData::Data>(window.Context().MarketData(), symbol);
  const bool index = !symbol.empty() && symbol[0] == '.';
  // Index symbols, which begin with '.', ask for another field than stocks do; HandleMessage
  // accepts the index messages and the level 1 messages alike.
  underlierData->Attach(this, MarketData::FieldMask::FromBits(index ? 0x2000u : 1u));
  SignalUnderlierData();
  // Without a shown browser the symbol reaches the page through its address. A page already shown
  // is told by event instead, which spares a reload.
  if (!window.ShownBrowser()) {
    if (window.GetSafeHwnd()) LoadPage();  // before its creation the window loads it itself
    return;
  }
  if (symbol.empty()) return;
  EngineValuePtr payload = Dict();
  Set(payload, "symbol", EngineString(symbol));
  SendEvent("nb-trader-verolith-symbol-change", payload, true);
  // A closing request may have been waiting for just this underlier.
  TrySendClosingOp();
}

// Installs both directions of the bridge: host events become window events, and the listed page
// events go out as "event", name and detail, the shape OnPageMessage accepts. The typeof test is
// needed because InitAuth runs the script again on each token request; a second pass would add
// second listeners and each page event would arrive twice. The token request passes an empty
// object since OnPageMessage demands a dictionary.
const char* const NBVerolithWnd::kBridgeScript =
    "\n\nif (typeof window.nb_from_host !== 'function') {\n"
    "  window.nb_from_host = function (command, arg, det) {\n"
    "    if (command === 'event') window.dispatchEvent(new CustomEvent(arg, { detail: det }));\n"
    "  };\n"
    "  ['nb-trader-verolith-open-order', 'nb-trader-verolith-get-market-data', 'nb-trader-verolith-stock-input',\n"
    "   'nb-trader-verolith-subscribe-market-data', 'nb-trader-verolith-unsubscribe-market-data',\n"
    "   'nb-trader-verolith-symbol-ready'].forEach(function (name) {\n"
    "    window.addEventListener(name, function (e) { nb_to_host('event', name, e.detail); }, false);\n"
    "  });\n"
    "  window.addEventListener('nb-request-token', function () {\n"
    "    nb_to_host('event', 'nb-request-token', {});\n"
    "  }, false);\n"
    "}\n";

void NBVerolithWndImpl::InitAuth() {
  // The bridge comes first, because the token and interface events that follow need it to reach
  // the page.
  window.ExecuteScript(NBVerolithWnd::kBridgeScript);
  using Texts = std::pair<std::string, std::string>;
  // The answer is passed on through the window's queued call instead of being handled inside the
  // token callback. The page gets its tokens before its interface data.
  auto onWindow = window.QueuedCall<Texts>(std::function<void(Texts)>([this](Texts tokens) {
    window.SetAuthTokens(tokens.first, tokens.second);
    SendUIData();
  }));
  auto callback = [onWindow](const std::string& access, const std::string& refresh, const std::string&) {
    onWindow(Texts(access, refresh));
  };
  // Without a configuration no tokens are asked for, and so neither event follows.
  if (QVConfig* c = window.Config()) c->RequestAuthToken(std::move(callback));
}

void NBVerolithWndImpl::SendUIData() {
  QVConfig* c = window.Config();
  std::vector<std::string> single, complex;
  for (const auto& [text, code] : verolith::TimeInForceTable()) {
    // "GTC" is offered for single orders only with the user's right and not at all for complex
    // ones: seven texts with the right, six without it, and six in the complex list.
    if (text != "GTC" || RightOn(c, &QVConfigRights::UserRightsAllowGTCOrders)) single.push_back(text);
    if (text != "GTC") complex.push_back(text);
  }
  std::vector<std::string> types;
  for (const auto& [text, code] : verolith::OrderTypeTable()) types.push_back(text);
  EngineValuePtr payload = Dict();
  Set(payload, "SingleMarkets", ListValue(verolith::SplitCommas(c ? c->Trading().OptionMarkets.value : "CITI")));
  Set(payload, "ComplexMarkets", ListValue(verolith::SplitCommas(c ? c->Trading().ComplexOptionMarkets.value : "CITI")));
  Set(payload, "SingleTIFs", ListValue(single));
  Set(payload, "ComplexTIFs", ListValue(complex));
  Set(payload, "SingleOrderTypes", ListValue(types));
  Set(payload, "ComplexOrderTypes", ListValue({"Limit", "Market"}));
  Set(payload, "OptionGTCMarket", EngineString(c ? c->Trading().GTCOrderMarketOptions.value : "SMRT"));
  // The right decides whether the event is logged, not whether it is sent.
  SendEvent("nb-trader-ui-data", payload, RightOn(c, &QVConfigRights::UserRightsHtmlTestWnd));
}

void NBVerolithWndImpl::SendEvent(const std::string& name, const EngineValuePtr& payload, bool log) {
  // Mend: payloads were logged whole, tokens and account numbers with them; secrets are masked.
  if (log) Log("VerolithScriptEvent", name + ", " + MaskedValueText(payload));
  // The three entries match the parameters of nb_from_host: command, event name and detail. The
  // log entry is written before the browser is looked at, so it does not prove that the page got
  // the event.
  auto list = std::make_shared<EngineList>();
  list->push_back(EngineString("event"));
  list->push_back(EngineString(name));
  list->push_back(payload);
  // Mend: events (account data, tokens) went to whatever page the view had navigated to; the
  // handler sends nothing while the page is off the configured address's origin.
  if (window.ShownBrowser() && window.GetHandler()) window.GetHandler()->SendToPage(list);
}

void NBVerolithWndImpl::OnPageMessage(const EngineListPtr& list) {
  const std::string first = list && !list->empty() ? EngineText((*list)[0]) : std::string();
  const bool firstIsString = list && !list->empty() && IsString((*list)[0]);
  // The name and the payload are taken only in this exact shape; an event whose third entry is no
  // dictionary ends in the log as invalid.
  if (firstIsString && first == "event" && list->size() >= 3 && AsDict((*list)[2])) {
    HandleEvent(EngineText((*list)[1]), (*list)[2]);
    return;
  }
  auto whole = std::make_shared<EngineValue>();
  // A null list is replaced by an empty one, so that the log line below has a value to print.
  whole->value = list ? list : std::make_shared<EngineList>();
  // The developer hook: the printed value in a modal dialog.
  if (firstIsString && first == "test") {
    const std::string text = list->size() > 1 ? CefValueToString((*list)[1]) : std::string();
    nbui::controls::OKDialog form(verolith::TestHookForm(text), plat::AfxGetMainWnd());
    // Handling of this message does not go on until the dialog is closed.
    form.DoModal();
    return;
  }
  Log("Verolith", "Invalid event - " + MaskedValueText(whole));
}

// Picks the handler by name. The names must agree with those in kBridgeScript, or the page's event
// is not forwarded or finds no handler here. Quote requests and subscription changes are frequent
// and stay out of this log; an unknown name returns without a log entry.
void NBVerolithWndImpl::HandleEvent(const std::string& name, const EngineValuePtr& payload) {
  bool logged = true;
  if (name == "nb-trader-verolith-open-order") {
    OpenOrder(payload);
  } else if (name == "nb-trader-verolith-get-market-data") {
    GetMarketData(payload);
    logged = false;
  } else if (name == "nb-trader-verolith-stock-input") {
    StockInput(payload);
  } else if (name == "nb-trader-verolith-subscribe-market-data") {
    Subscribe(payload);
    logged = false;
  } else if (name == "nb-trader-verolith-unsubscribe-market-data") {
    Unsubscribe(payload);
    logged = false;
  } else if (name == "nb-trader-verolith-symbol-ready") {
    SymbolReady(payload);
  } else if (name == "nb-request-token") {
    InitAuth();
  } else {
    return;
  }
  if (logged) Log("VerolithHandleEvent", name + ", " + MaskedValueText(payload));
}

// Reads all fields first and collects the complaints, then decides once whether the order may go.
// A refused order is logged and the page gets no answer from here; for an accepted one the answer
// comes through HandleMessage.
void NBVerolithWndImpl::OpenOrder(const EngineValuePtr& p) {
  std::string errors;
  const std::optional<double> price = Number(EngineMember(p, "Price"));
  const EngineValuePtr qtyValue = EngineMember(p, "Qty");
  std::optional<int32_t> quantity;
  // The test of the value keeps a missing quantity apart from one that reads 0, so the two are
  // reported differently.
  if (qtyValue) quantity = IntOf(qtyValue);
  std::optional<int32_t> tif;
  if (EngineValuePtr t = EngineMember(p, "TimeInForce")) {
    // The page may send the code itself or one of the texts from the table.
    if (const auto* i = std::get_if<int32_t>(&t->value)) tif = *i;
    else tif = Lookup(verolith::TimeInForceTable(), EngineText(t));
  }
  std::optional<std::string> underlier = TextKey(p, "Underlier");
  std::optional<int32_t> type;
  if (EngineValuePtr t = EngineMember(p, "Type"); IsString(t)) type = Lookup(verolith::OrderTypeTable(), EngineText(t));
  const std::optional<std::string> market = TextKey(p, "Market");
  const double stopLimit = Number(EngineMember(p, "StopLimit")).value_or(0);
  std::vector<ComplexOrderLeg> legs;
  // Parsed with the page's own underlier, before CheckUnderlier may take it away.
  if (EngineListPtr list = AsList(EngineMember(p, "Legs")); list && underlier) legs = verolith::ParseLegs(list, *underlier, errors, window.Context().MarketData());

  if (!price && type && *type != 1) AppendError(errors, "missing price");
  if (!quantity) AppendError(errors, "missing quantity");
  // Mend: a quantity or leg ratio of 0 or less went on to the launcher as an order for
  // nothing (or for the other side); refused like the other checks.
  if (quantity && *quantity <= 0) AppendError(errors, "invalid quantity, " + std::to_string(*quantity));
  for (size_t i = 0; i < legs.size(); ++i)
    if (legs[i].ratio <= 0) AppendError(errors, "leg " + std::to_string(i) + " invalid ratio, " + std::to_string(legs[i].ratio));
  // A missing time in force, or a text that is not in the table, makes a day order.
  if (!tif) tif = kTifDay;
  std::string tags;
  if (!type) {
    // A missing or unknown type is handled as a limit order, without a stop tag.
    type = 0;
  } else {
    // Stop orders get one tag and stop limit orders both, so type 3 ends up with X, LX and OW in
    // that order.
    if (*type > 1) AppendBracketTag(tags, "X");
    if (*type == 3) AppendBracketTag(tags, "LX");
  }
  AppendBracketTag(tags, "OW");
  CheckUnderlier(underlier, window.GetSymbol(), errors);
  const bool badRatio = std::any_of(legs.begin(), legs.end(), [](const ComplexOrderLeg& l) { return l.ratio <= 0; });
  // The type has a value by now, so it can be read without a test. A price is needed whatever the
  // type, because its sign gives the side further down; a stop limit order also needs a stop price
  // other than 0.
  const bool go = !legs.empty() && underlier && quantity && *quantity > 0 && !badRatio && price &&
                  !(*type == 3 && stopLimit == 0);
  if (!go) {
    Log("VerolithOrder", errors);
    return;
  }
  QVConfig* c = window.Config();
  std::string route = "SMRT";
  // A good-till-cancelled order takes the configured market even when the page names another one.
  if (*tif == kTifGoodTillCanceled) route = c ? c->Trading().GTCOrderMarketOptions.value : "SMRT";
  else if (market) route = *market;
  // Replaces the launcher of the previous order. HandleMessage compares with this one, so the page
  // is told about its latest order alone.
  orderLauncher = std::make_shared<ComplexOrderLauncher>(3, *underlier, window.account, nullptr);
  // A stop limit goes at its stop price's magnitude; the second price keeps the page's sign.
  const double termsPrice = *type == 3 ? std::fabs(stopLimit) : std::fabs(*price);
  const double second = *type == 3 ? *price : 0;
  // The sign of the price carries the side: -1.50 sells at 1.50, and 0 counts as a buy. A stop
  // limit with price -1.50 and stop 2.00 sells with 2.00 as the first price and -1.50 as the
  // second.
  const char side = *price >= 0 ? 'B' : 'S';
  orderLauncher->SetParentTerms(side, *quantity, termsPrice, route, *tif, tags, second, *type == 1);
  for (const auto& leg : legs) orderLauncher->AddMarketData(leg);
  // Traced before it is sent, so the log shows the order whatever comes of sending it.
  Log("VerolithOrder", orderLauncher->TraceText());
  orderLauncher->Send();
}

// Works by repeated requests: the first one for a strategy builds a launcher and returns without
// an answer, a later one for the same legs is answered from it. A request for other legs replaces
// the launcher and starts over.
void NBVerolithWndImpl::GetMarketData(const EngineValuePtr& p) {
  std::string errors;
  std::optional<std::string> underlier = TextKey(p, "Underlier");
  std::vector<ComplexOrderLeg> legs;
  if (EngineListPtr list = AsList(EngineMember(p, "Legs")); list && underlier) legs = verolith::ParseLegs(list, *underlier, errors, window.Context().MarketData());
  CheckUnderlier(underlier, window.GetSymbol(), errors);
  if (legs.empty() || !underlier) {
    Log("VerolithMarketData", errors);
    return;
  }
  std::vector<ComplexOrderLeg> held = strategyLauncher ? strategyLauncher->legs : std::vector<ComplexOrderLeg>{};
  const std::string heldUnderlier = strategyLauncher ? strategyLauncher->underlier : std::string();
  std::vector<ComplexOrderLeg> asked = legs;
  // Sorted copies are compared, so the same legs in another order count as the same strategy and
  // do not restart the data.
  std::sort(held.begin(), held.end(), verolith::CompareLegs);
  std::sort(asked.begin(), asked.end(), verolith::CompareLegs);
  bool same = heldUnderlier == *underlier && held.size() == asked.size();
  for (size_t i = 0; same && i < held.size(); ++i)
    same = !verolith::CompareLegs(held[i], asked[i]) && !verolith::CompareLegs(asked[i], held[i]);
  if (!same) {
    // The answer comes with a later identical request, once the legs' data has come.
    strategyLauncher = std::make_shared<ComplexOrderLauncher>(3, *underlier, window.account, nullptr);
    strategyLauncher->SetParentTerms('B', 0, 0, "", 0, "", 0, false);
    for (const auto& leg : legs) strategyLauncher->AddMarketData(leg);
    return;
  }
  // The launcher exists here: the asked legs are not empty and their count matched the held ones,
  // which come from it.
  if (strategyLauncher->legs.size() != legs.size()) return;
  // The answer repeats the request, so the page can tell which strategy the values belong to.
  EngineValuePtr answer = CopyWithoutEmpty(p);
  verolith::FillStrategyValues(*strategyLauncher, answer);
  SendEvent("nb-trader-verolith-emit-market-data", answer, false);
}

void NBVerolithWndImpl::Subscribe(const EngineValuePtr& p) {
  const std::string id = EngineText(EngineMember(p, "Id"));
  // An id in use is refused and the running subscription stays; the page has to unsubscribe first
  // to change its legs.
  if (subscriptions.count(id)) {
    Log("VerolithSubscribe", "Failed creating subscription " + id + ", already exists");
    return;
  }
  // Mend: a page could open subscriptions without bound, each one a stream of quotes the
  // program keeps sending; at most kMaxSubscriptions, the next refused.
  if (subscriptions.size() >= kMaxSubscriptions) {
    Log("VerolithSubscribe", "Failed creating subscription " + id);
    return;
  }
  auto s = StrategySubscription::Create(id, p, window);
  if (!s) {
    Log("VerolithSubscribe", "Failed creating subscription " + id);
    return;
  }
  // Only the pointer moves into the map. The object keeps its address, so the attachments made
  // here remain valid.
  s->Start();
  subscriptions.emplace(id, std::move(s));
}

void NBVerolithWndImpl::Unsubscribe(const EngineValuePtr& p) {
  const std::string id = EngineText(EngineMember(p, "Id"));
  // Removing the entry destroys the subscription, whose destructor detaches it from the legs'
  // market data.
  if (subscriptions.erase(id) == 0) Log("VerolithSubscribe", "Failed removing subscription " + id + ", not found");
}

void NBVerolithWndImpl::StockInput(const EngineValuePtr& p) {
  if (!Has(p, "symbol")) return;
  const std::string symbol = EngineText(EngineMember(p, "symbol"));
  // A symbol the page merely repeats ends here, so reporting back the symbol it was just given
  // does not set the group again.
  if (symbol == window.GetSymbol()) return;
  // The page is outside input: what is not a symbol never reaches the link group.
  if (!symbol.empty() && !nbmarketdata::IsValidSymbol(symbol)) {
    // The text may have any length, so at most its first 64 characters go into the log, with dots
    // when some were cut.
    Log("Verolith", "Not a symbol: " + symbol.substr(0, 64) + (symbol.size() > 64 ? "..." : ""));
    return;
  }
  auto group = window.GetGroup();
  // The symbol is given to the link group, not straight to SetUnderlier. An empty symbol leaves
  // the group's symbol alone, but the primary state below is cleared in both cases.
  if (!symbol.empty() && group) group->SetSymbol(symbol, 0, "", nullptr);
  if (group) Group::GetPrimaryState(group).Clear();
}

void NBVerolithWndImpl::SymbolReady(const EngineValuePtr& p) {
  const std::string symbol = EngineText(EngineMember(p, "symbol"));
  // A late report for a symbol the window has left in the meantime is dropped; it would otherwise
  // release a closing request too early.
  if (symbol.empty() || symbol != window.GetSymbol()) return;
  pageReadySymbol = symbol;
  TrySendClosingOp();
}

// At most one send is waiting at a time. It reads the values when it runs, so the messages that
// arrive before then are covered by it.
void NBVerolithWndImpl::SignalUnderlierData() {
  if (underlierSignalPending) return;
  underlierSignalPending = true;
  std::weak_ptr<bool> alive = alive_;
  Post([this, alive] {
    if (auto a = alive.lock(); a && *a) SendUnderlierData();
  });
}

void NBVerolithWndImpl::SendUnderlierData() {
  // Cleared before the early returns; if it stayed set, SignalUnderlierData would post nothing
  // more.
  underlierSignalPending = false;
  if (!underlierData || !underlierData->impl->hasLevel1) return;
  const auto& d = *underlierData->impl;
  const double volume = static_cast<double>(d.volume);
  // Quote messages also come for changes the page is not shown. Unless the symbol or one of the
  // three numbers differs from those remembered last, nothing is sent.
  if (d.symbol == lastUnderlierSymbol && d.last == lastLast && d.previousClose == lastPrevClose && volume == lastVolume)
    return;
  EngineValuePtr payload = Dict();
  Set(payload, "Symbol", EngineString(d.symbol));
  Set(payload, "Last", Num(d.last));
  Set(payload, "PrevClose", Num(d.previousClose));
  Set(payload, "Volume", Num(volume));
  SendEvent("nb-trader-underlier-data", payload, false);
  lastUnderlierSymbol = d.symbol;
  lastLast = d.last;
  lastPrevClose = d.previousClose;
  lastVolume = volume;
}

void NBVerolithWndImpl::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case QuoteMessages::kRspIndex:
    case QuoteMessages::kRspIndexUpdate:
    case QuoteMessages::kRspL1:
    case QuoteMessages::kRspL1Update:
    case QuoteMessages::kRspL1Change:
      SignalUnderlierData();
      return;
    case ExecutorMessages::kCreateOrder: {
      const auto* m = static_cast<const ExecutorMessages::MsgReqCreateOrder*>(message);
      // An order of several legs may bring a message for each; the first leg's stands for the
      // whole, so the page is told once.
      if (!orderLauncher || m->legNumber != 0) return;
      // The cast gives the address of the launcher's OrderSource part, which may differ from the
      // address of the launcher. Comparing untyped pointers without it could miss the window's own
      // order.
      const void* source = static_cast<nbcomplexorders::AccountEngine::OrderSource*>(orderLauncher.get());
      if (m->requester.get() != source) return;
      OrderRequested();
      return;
    }
    case AccountMessages::kAccountMessage: {
      const auto* m = static_cast<const AccountMessages::MsgAccountMessage*>(message);
      if (!orderLauncher) return;
      const void* source = static_cast<nbcomplexorders::AccountEngine::OrderSource*>(orderLauncher.get());
      if (m->requester != source) return;
      EngineValuePtr payload = Dict();
      // An account message that names the window's own order as its requester is reported to the
      // page as a failure, with the account's text as the reason.
      Set(payload, "Success", Bool(false));
      Set(payload, "Message", EngineString(m->text));
      SendEvent("nb-trader-order-response", payload, RightOn(window.Config(), &QVConfigRights::UserRightsHtmlTestWnd));
      return;
    }
    default: return;
  }
}

void NBVerolithWndImpl::OrderRequested() {
  // Success says that the order was requested and nothing about a fill.
  EngineValuePtr payload = Dict();
  Set(payload, "Success", Bool(true));
  Set(payload, "Message", EngineString("Order Requested"));
  SendEvent("nb-trader-order-response", payload, RightOn(window.Config(), &QVConfigRights::UserRightsHtmlTestWnd));
}

// Called from each place where a missing condition may have been met, and does nothing until all
// of them hold. The page must have reported ready for this very underlier, not just for some
// symbol.
void NBVerolithWndImpl::TrySendClosingOp() {
  if (!handlerAdded || accessToken.empty() || !pendingClose || !underlierData) return;
  const std::string symbol = UnderlierSymbol();
  if (pendingClose->underlier != symbol || pageReadySymbol != symbol) return;
  ClosingOp op = std::move(*pendingClose);
  // Taken out before it is sent, so that a further call finds nothing and the request does not go
  // out twice.
  pendingClose.reset();
  SendClosingOp(op);
}

void NBVerolithWndImpl::SendClosingOp(const ClosingOp& op) {
  // Kept as a member because readiness is reported later, through the callback. A new closing
  // operation replaces the one before it.
  closingLauncher = op.MakeLauncher(window.account, window.Context().MarketData());
  if (!closingLauncher) return;
  auto onWindow = window.QueuedCall<bool>(std::function<void(bool)>([this](bool ok) { OnClosingLauncherReady(ok); }));
  // Added before NotifyReady, so that a launcher which is ready at once still finds its callback.
  closingLauncher->AddReadyCallback([onWindow](bool ok) { onWindow(ok); });
  closingLauncher->NotifyReady();
}

void NBVerolithWndImpl::OnClosingLauncherReady(bool ok) {
  // The window may have moved to another symbol while the launcher was waiting; the request would
  // then close a position the page no longer shows.
  if (!ok || !closingLauncher || closingLauncher->underlier != UnderlierSymbol()) return;
  std::string messages;
  if (EngineValuePtr request = BuildCloseRequest(closingLauncher.get(), messages))
    SendEvent("nb-trader-verolith-close-request", request, true);
  else
    Log("VerolithCloseout", messages);
}

// ---- the window

NBVerolithWnd::NBVerolithWnd(const nbui::frame::WindowContext& context) : nbui::browser::BrowserBaseWnd(context), impl(std::make_unique<NBVerolithWndImpl>(*this)) {
  // The page may not take the window, its tokens and its orders elsewhere.
  KeepPagesOnTheirOrigin();
}

// The logic object refers back to the window, so it is destroyed here, while the base class part
// of the window still exists.
NBVerolithWnd::~NBVerolithWnd() { impl.reset(); }

bool NBVerolithWnd::Create(std::shared_ptr<Layout> layout) {
  // Stored before the base class creates the window, since SetUnderlier reads the link mode and
  // may run during creation.
  impl->layout = layout;
  return BrowserBaseWnd::Create(std::move(layout));
}

void NBVerolithWnd::OnInitialized() {
  BrowserBaseWnd::OnInitialized();
  impl->LoadPage();
}

void NBVerolithWnd::OnReady() {
  if (!ShownBrowser()) return;
  // The flag keeps the handler from being added twice when this runs again. InitAuth is repeated
  // each time, because a newly loaded page has neither the bridge nor the tokens.
  if (!impl->handlerAdded) {
    impl->handlerAdded = true;
    AddScriptHandler([this](const EngineListPtr& list) {
      if (impl) impl->OnPageMessage(list);
    });
  }
  impl->InitAuth();
}

void NBVerolithWnd::OnGroupSymbol() {
  const std::string symbol = GetSymbol();
  if (symbol == impl->UnderlierSymbol()) return;
  // The page has not yet confirmed the new symbol; a closing request has to wait for its next
  // ready report.
  impl->pageReadySymbol.clear();
  if (SecurityMaster* master = Context().SecurityMaster()) {
    // With a security master the new underlier is set by the callback when the check answers.
    // Without one the callback is called directly, and any symbol that is not empty counts as
    // permitted.
    master->CheckSymbolPermission(symbol, impl->symbolCallback);
    return;
  }
  (*impl->symbolCallback)(symbol, !symbol.empty());
}

EngineValuePtr NBVerolithWnd::AccountPayload() const {
  EngineValuePtr payload = Dict();
  QVConfig* c = Config();
  const uint32_t level = c ? c->Rights().UserRightsOptionsRightsLevel.value : 4294967295u;
  Set(payload, "LoggedInAccount", EngineString(c ? c->OwnerId() : std::string()));
  Set(payload, "TradingAccount", EngineString(account ? account->name : std::string()));
  // Without a configuration the level is 4294967295, which the page receives as -1.
  Set(payload, "OptionsLevel", Int(static_cast<int32_t>(level)));
  return payload;
}

void NBVerolithWnd::OnAccountChanged(Account* now, Account* old) {
  BrowserBaseWnd::OnAccountChanged(now, old);
  if (!impl) return;
  // The attachment to the old account ends before a new one is made; with no new account the
  // window is left without one.
  impl->accountAttachment.reset();
  if (now) impl->accountAttachment.emplace(now->AttachReturningAttachment(impl.get(), {-1}));
  if (ShownBrowser())
    impl->SendEvent("nb-trader-account-change", AccountPayload(), RightOn(Config(), &QVConfigRights::UserRightsHtmlTestWnd));
}

void NBVerolithWnd::SetAuthTokens(const std::string& access, const std::string& refresh) {
  impl->accessToken = access;
  impl->refreshToken = refresh;
  // The tokens are kept even when there is no browser to tell, so the settings page can show them
  // and a later closing request can test for them.
  if (!ShownBrowser()) return;
  EngineValuePtr payload = AccountPayload();
  auto d = AsDict(payload);
  // Inserted at the front one after the other, so the access token comes first, then the refresh
  // token, then the account keys.
  d->insert(d->begin(), {u"refresh_token", EngineString(refresh)});
  d->insert(d->begin(), {u"access_token", EngineString(access)});
  impl->SendEvent("nb-trader-verolith-auth", payload, RightOn(Config(), &QVConfigRights::UserRightsHtmlTestWnd));
  impl->TrySendClosingOp();
}

void NBVerolithWnd::HandleMessage(const Message* message) {
  BrowserBaseWnd::HandleMessage(message);
  if (!message || message->type != GroupMessages::kOptionSymbolSelected || !impl) return;
  const auto* m = static_cast<const GroupMessages::OptionSymbolSelected*>(message);
  if (!m->closing || m->target != GroupMessages::OptionSymbolSelected::kStrategyPage) return;
  // In a detached frame with pages, a selection meant for a certain page is ignored by windows
  // that are not on it. A negative index names no page and passes.
  if (auto* frame = dynamic_cast<QVDetachedFrame*>(GetTopLevelParent());
      frame && m->pageIndex >= 0 && !frame->IsOnPage(m->pageIndex))
    return;
  // A newer selection replaces one that is still waiting. It may be sent at once or held until its
  // underlier is set and the page has reported ready.
  impl->pendingClose.emplace(m->Underlier(), m->optionSymbols, m->quantities, m->hasEquity, m->equityQuantity);
  impl->TrySendClosingOp();
}

// ---- the testing page

namespace {
// The "Testing" page ("/VerolithWnd.htm"): a pasted authentication answer's tokens go to the
// page on OK.
class FormVerolithWnd final : public QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/VerolithWnd.htm";
  FormVerolithWnd(NBVerolithWnd& owner, CWnd* parent);
  ~FormVerolithWnd() override;
  void InitValues(QVConfig* config) override;
  void PassValues(QVConfig* config) override;
  void OnReady() override;
  void UpdateHTMLFromConfig() override {}
  void UpdateConfigFromHTML() override { SaveHtml(); }
  void SaveHtml();

  NBVerolithWnd& owner;
  std::string accessText, refreshText;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

FormVerolithWnd::FormVerolithWnd(NBVerolithWnd& o, CWnd* parent)
    : QVFormWindowsHtml(&o, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}), owner(o) {}

FormVerolithWnd::~FormVerolithWnd() {
  *alive_ = false;
  // Overwritten at full length before the strings release their memory, as the logic object does
  // with its own copies.
  accessText.assign(accessText.size(), '\0');
  refreshText.assign(refreshText.size(), '\0');
}

void FormVerolithWnd::InitValues(QVConfig* c) {
  QVFormWindowsHtml::InitValues(c);
  // Begins with the tokens in use, so OK without a new paste hands the same ones back.
  accessText = owner.impl->accessToken;
  refreshText = owner.impl->refreshToken;
}

void FormVerolithWnd::PassValues(QVConfig* c) {
  // When the page's values cannot be taken over, the window keeps the tokens it has.
  if (!PassValuesFromPage(c)) return;
  owner.SetAuthTokens(accessText, refreshText);
}

void FormVerolithWnd::OnReady() {
  ComPtr<HtmlElementCollection> all;
  // Ties the text field to the form's element handler, so that pasted text is noticed as a
  // property change.
  if (GetAllElements(all)) AttachEventProperty(HtmlDoc(all).GetElement("auth_json"), "onpropertychange", elementHandler);
  QVFormWindowsHtml::OnReady();
  std::weak_ptr<bool> alive = alive_;
  owner.Observer::Post(
      [this, alive] {
        // The form may be closed before the delay is over, so the flag is tested before any member
        // is touched.
        if (auto a = alive.lock(); !a || !*a || !loaded) return;
        if (control.GetSafeHwnd()) control.SetFocus();
        if (auto doc = control.Document())
          if (auto e = doc->FindByIdOrName(u"auth_json")) doc->Focus(e);
        EvalScript(control, "var e = document.getElementById('auth_json'); if (e) e.focus();");
      },
      FormAddressPage::kFocusDelay);
}

void FormVerolithWnd::SaveHtml() {
  // Nothing is read before the page has loaded or while reading is suppressed, since the field
  // would not hold the user's input then.
  if (!loaded || suppressCount > 0) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  std::string text;
  if (!HtmlDoc(all).GetValue("auth_json", text)) return;
  FormAIChatWnd::ReadTokens(text, accessText, refreshText);
}

SettingsPageList NBVerolithWnd::CreateSettingsForm() {
  SettingsPageList pages = BrowserBaseWnd::CreateSettingsForm();
  // Present in test mode alone, and placed before the base class's pages.
  if (TestMode(Config()))
    pages.emplace(pages.begin(), "Testing", std::make_shared<HtmlFormPage<FormVerolithWnd>>(*this, [this](QVBaseWnd2&, CWnd* parent) {
                         return std::make_unique<FormVerolithWnd>(*this, parent);
                       }));
  return pages;
}

// ---- opening

void OpenVerolithWindow(IWindowManager& manager) {
  // One window of this kind at a time: while one exists, a further call does nothing and does not
  // bring it forward.
  if (QVWnd::CountWindowsOfKind(LayoutVerolithWndKind()) > 0) return;
  std::shared_ptr<Layout> layout = CreateLayoutForType("Verolith", manager.UserConfig().Get());
  if (!layout) return;
  const RECT frame = MainFrameRect(manager);
  manager.OpenDetachedWindow(layout, POINT{frame.left + 200, frame.top + 300});
}

// Yields null instead of throwing when there is no memory for the window, so the caller has to
// test the result.
QVWnd* NewNBVerolithWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBVerolithWnd(context); }

// Has to run before the first window of this module is opened, because the window is created
// through the function registered here.
void InstallVerolithWindow() { SetModuleWindowCreator(ModuleWindow::kVerolith, NewNBVerolithWnd); }

}  // namespace nbui::options
