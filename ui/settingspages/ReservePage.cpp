/*
 * Builds one box per venue from the stored reserve map and reads the boxes back into that map.
 * Loading generates the markup from each venue code and title, puts it into the page's list, then
 * fetches the elements again and sets their values. Saving goes over the stored codes, not over
 * the page, so the page can change entries but neither add nor remove them. Load and save share
 * the code test, so a venue that gets no box is also not read. Both do nothing until the page is
 * ready and a config is there.
 */
#include "ui/settingspages/ReservePage.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "Business/orders/Order.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/QVOptionsDlg.h"

using nborders::GetMarketAlias;

using nbconfig::NBReserve;
using nbconfig::TradingOf;
using plat::CWnd;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVOptionsDlg;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::settingspages {

namespace {

// Steps of 100 up to 1000, of 200 up to 2000, then of 1000 up to 10000; the leading 0 is the "no
// reserve" choice.
constexpr uint32_t kSizes[] = {0,    100,  200,  300,  400,  500,  600,  700,  800,  900,  1000, 1200,
                               1400, 1600, 1800, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

// The value attribute carries the number that load and save work with, the text is only for
// display: 0 gives value "0" with the text "NONE", 300 gives value "300" with the text "300 ".
std::string Option(uint32_t size) {
  const std::string value = std::to_string(size);
  return "<option value = \"" + value + "\">" + (size == 0 ? std::string("NONE") : value + " ") + "</option>";
}

}  // namespace

bool IsReserveVenueCode(const std::string& code) {
  // The empty test is needed on its own, since all_of is true for an empty range. The plain ranges
  // keep the test to ASCII whatever the locale: "A.B-1" passes, "A B" does not.
  return !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
  });
}

// The caller must have passed the code through IsReserveVenueCode. The suffixes "-number",
// "-check-reserve-first" and "-check-reprice" are the names by which load and save find the
// fields, so a change here must be made there too.
std::string ReserveBoxMarkup(const std::string& code, const std::string& title) {
  std::string options;
  for (uint32_t size : kSizes) options += Option(size);
  const std::string& v = code;
  return "<!--" + v + "-->\n<div id = \"" + v + "-box\" class = \"titled-box-sq\" style = \"display:inline;\">\n" +
         "<div class = \"title-sq\">" + HtmlText::EscapeMarkup(title) + "</div>\n" +
         "<div class = \"box-contents-sq\"><div>\n<select name = \"" + v + "-number\" id = \"" + v + "-number\">" +
         options + "</select>\n<br><br>\n<div style = \"float:auto; margin-top:-7.1pt; \"><label><input type = " +
         "\"checkbox\" name = \"" + v + "-check-reserve-first\" value = \"0\" style = \"float:left; \">Show Reserve " +
         "First</label><br>\n</div><br>\n<div style = \"margin-top: -4pt; \"><label><input type = \"checkbox\" " +
         "name = \"" + v + "-check-reprice\" value = \"0\" style = \"float:left; \">Reprice to avoid<br> Book " +
         "Match</label></div>\n</div></div>\n<div style = \"clear:both\"></div>\n</div>\n";
}

QVFormReserve2::QVFormReserve2(CWnd* parent)
    : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + kPage, {5, 5, 742, 235}, kTemplateFill, kLayoutFill) {
  leftOffset = 16.0;
}

void QVFormReserve2::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kReserve, [](QVOptionsDlg* d) { return new QVFormReserve2(d); });
}

void QVFormReserve2::OnReady() {
  control.ShowWindow(SW_SHOW);
  control.SetFocus();
  // Must come before the load, which returns at once while this is false.
  loaded = true;
  UpdateHTMLFromConfig();
}

void QVFormReserve2::UpdateHTMLFromConfig() {
  ComPtr<HtmlElementCollection> all;
  config = Config();
  if (!loaded || config == nullptr || !GetAllElements(all)) return;
  Suppress suppress(*this);
  const std::map<std::string, NBReserve> reserves = TradingOf(config)->MapReserve.value;
  // Parallel vectors: the same index in each belongs to the same venue, so a skipped code must add
  // to none of them.
  std::vector<std::string> items, ids, styles;
  for (const auto& [code, reserve] : reserves) {
    if (!IsReserveVenueCode(code)) {
      SessionDebugLog("Settings", "Reserve: venue code \"" + HtmlText::EscapeMarkup(code) + "\" not shown");
      continue;
    }
    items.push_back(ReserveBoxMarkup(code, GetMarketAlias(code)));
    ids.push_back("li-ecns-" + code);
    styles.push_back("float: left;");
  }
  HtmlDoc(all).FillHtmlListWithIds("ECNS", "li", items, ids, "reserveitem", styles);
  // The boxes have just been created, so the elements are fetched anew before their fields are
  // looked up.
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  for (const auto& [code, reserve] : reserves) {
    if (!IsReserveVenueCode(code)) continue;
    // A size that is none of the choices leaves "NONE" selected: a save stores 0.
    doc.SelectValue<unsigned>(code + "-number", reserve.size);
    doc.SetChecked(code + "-check-reserve-first", reserve.showReserveFirst);
    // The "Reprice" box stands for the bookOrKill flag; the save puts it back into the same place.
    doc.SetChecked(code + "-check-reprice", reserve.bookOrKill);
  }
}

void QVFormReserve2::UpdateConfigFromHTML() {
  ComPtr<HtmlElementCollection> all;
  config = Config();
  if (!loaded || config == nullptr || !GetAllElements(all)) return;
  Suppress suppress(*this);
  const HtmlDoc doc(all);
  auto& map = TradingOf(config)->MapReserve;
  // Edits go into a copy, so the comparison at the end still has the stored map to compare with.
  std::map<std::string, NBReserve> copy = map.value;
  for (auto& [code, reserve] : copy) {
    if (!IsReserveVenueCode(code)) continue;  // not shown: kept as stored
    int size = 0;
    bool first = false, reprice = false;
    doc.GetSelectedInt(code + "-number", size);
    doc.GetChecked(code + "-check-reserve-first", first);
    doc.GetChecked(code + "-check-reprice", reprice);
    // A negative number would wrap in the unsigned size, -1 becoming 4294967295, so it is raised
    // to 0 first.
    reserve = {static_cast<uint32_t>(std::max(size, 0)), first, reprice};
  }
  if (copy != map.value) map.Set(std::move(copy), true);
}

}  // namespace nbui::settingspages
