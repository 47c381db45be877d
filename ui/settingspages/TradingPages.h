#pragma once
// The settings dialog's "Trading" tab: five HTML sub-pages (Closeouts, Confirms, TIF,
// Warnings, Cancels) under their own tab buttons; it opens on Confirms. Each sub-page fills
// its document from the current configuration and writes back only values that changed,
// with its own writes to the document suppressed. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/QVTabButton.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbui::settings {
class QVOptionsDlg;
}  // namespace nbui::settings

namespace nbui::settingspages {

// What the trading sub-pages share: the page rectangle, the loaded-document check and the
// suppressed writes.
class QVFormTradingPage : public nbui::html::QVFormWindowsHtml {
 public:
  QVFormTradingPage(plat::CWnd* parent, const char* page);

 protected:
  // Runs fn over the document's elements with the suppress count raised; false (fn not run)
  // before the page is loaded or without a document.
  bool WithDocument(const std::function<void(const nbui::html::HtmlDoc&)>& fn);
};

class QVFormTradingConfirmsHTML : public QVFormTradingPage {
 public:
  static constexpr const char* kPage = "/NB_Trading_Confirms.htm";
  static constexpr const char* kCloseoutQuestion = "Are you sure you don't want confirms on Closeout commands?";
  explicit QVFormTradingConfirmsHTML(plat::CWnd* parent);
  ~QVFormTradingConfirmsHTML() override;

  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
  void OnCloseoutConfirmClick();

  // The closeout question (text, message-box type); the program's message box unless replaced.
  std::function<int(const std::string& text, int type)> ask;

 private:
  void ShowAutoHedge(const nbui::html::HtmlDoc& doc);
};

// A route option of the closeout selects: the stored code and its text.
struct CloseoutRoute {
  std::string value, text;
  bool operator==(const CloseoutRoute&) const = default;
};
// The options of one closeout select: listed ("NYSE" and "AMEX" share them) or one of
// "NSDQ", "ARCA", "BATS", each ending its list with its own market-on-close entry; then the
// market orders of the key rights held.
std::vector<CloseoutRoute> CloseoutRoutes(const std::string& market, bool nbpt, bool nbpd, bool nbpf);

class QVFormTradingCloseoutsHTML : public QVFormTradingPage {
 public:
  static constexpr const char* kPage = "/NB_Trading_Closeouts.htm";
  explicit QVFormTradingCloseoutsHTML(plat::CWnd* parent);

  BOOL OnInitDialog() override { return ReloadAndShow(); }
  // Shows "Include All Accounts" only to a user of two accounts or more.
  void OnReady() override;
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;

  // The user's account count; the application's account map unless replaced.
  std::function<size_t()> accountCount;
};

// One order check of the Warnings page: the limit into the "<prefix>-value" input (a
// negative one as 0) and the action (0 don't warn, 1 warn at, 2 do not allow) into its radios;
// an action outside those leaves the radios. Back: the limit (0 when unreadable) and the
// action of the first checked of not-allow, warn-at, else 0.
void WarningToHtml(const std::string& prefix, const nbui::html::HtmlDoc& doc, int32_t action, double limit);
void WarningToHtml(const std::string& prefix, const nbui::html::HtmlDoc& doc, int32_t action, int32_t limit);
void WarningToHtml(const std::string& prefix, const nbui::html::HtmlDoc& doc, int32_t action, int64_t limit);
void WarningFromHtml(const std::string& prefix, const nbui::html::HtmlDoc& doc, int32_t& action, double& limit);
void WarningFromHtml(const std::string& prefix, const nbui::html::HtmlDoc& doc, int32_t& action, int32_t& limit);
void WarningFromHtml(const std::string& prefix, const nbui::html::HtmlDoc& doc, int32_t& action, int64_t& limit);

class QVFormTradingWarningsHTML : public QVFormTradingPage {
 public:
  static constexpr const char* kPage = "/NB_Trading_Warnings.htm";
  explicit QVFormTradingWarningsHTML(plat::CWnd* parent);

  BOOL OnInitDialog() override { return ReloadAndShow(); }
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
};

// The markets with time-in-force rows, in row order: the quote data's market names (some
// never, all only with the equity right), then "AMEX" and "NYSE" with it (once each), then
// the key markets of the rights held.
std::vector<std::string> TifMarkets(const std::vector<std::string>& quoteMarkets, bool equity, bool nbpt, bool nbpd,
                                    bool nbpf);
// Stored seconds as the page shows them: the good-till-close code and anything above the
// setting's day (08:00:00) as the market day (08:00:01).
int32_t TifShown(int32_t stored);
// One row of a time-in-force column ("bo" or "bs" prefix).
std::string TifRowMarkup(const std::string& prefix, const std::string& market, int32_t shown);

class QVFormTradingTifHTML : public QVFormTradingPage {
 public:
  static constexpr const char* kPage = "/NB_Trading_TIF.htm";
  explicit QVFormTradingTifHTML(plat::CWnd* parent);

  BOOL OnInitDialog() override { return ReloadAndShow(); }
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;

 private:
  std::vector<std::string> Markets() const;
};

class QVFormTradingCancelsHTML : public QVFormTradingPage {
 public:
  static constexpr const char* kPage = "/NB_Trading_Cancels.htm";
  explicit QVFormTradingCancelsHTML(plat::CWnd* parent);

  BOOL OnInitDialog() override { return ReloadAndShow(); }
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;

  // Rebuilds the key tables after a cancel key was mapped; the commands section's unless replaced.
  std::function<void()> rebuildKeyTables;
};

class QVFormTrading : public nbui::settings::QVTabFormWithTabs2 {
 public:
  static constexpr UINT kTemplate = 1076;
  static constexpr UINT kConfirmsId = 10543, kWarningsId = 10547, kTifId = 10546, kCloseoutsId = 10548;

  explicit QVFormTrading(nbui::settings::QVOptionsDlg* dialog);
  ~QVFormTrading() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  BOOL OnInitDialog() override;

  QVFormTradingConfirmsHTML& Confirms() const;
  QVFormTradingCloseoutsHTML& Closeouts() const;
  QVFormTradingTifHTML& Tif() const;
  QVFormTradingWarningsHTML& Warnings() const;
  QVFormTradingCancelsHTML& Cancels() const;

  std::shared_ptr<nbui::controls::QVTabButton> tifButton, confirmsButton, warningsButton, closeoutsButton, cancelsButton;
};

}  // namespace nbui::settingspages
