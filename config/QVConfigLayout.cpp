/*
 * Builds the layout section, registers its values with the root and connects their change
 * callbacks. Popup defaults come from installable functions that are called during construction,
 * so a function installed later does not affect a section that already exists. A change of the
 * page-name text is split into two lookup maps and then reported to the screen. The base-36
 * helpers translate window ids to and from the text used in stored rows.
 */
#include "config/QVConfigLayout.h"

#include <cmath>

#include "config/ConfigSectionHosts.h"
#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"

namespace nbconfig {

// A free function lets the map template in the header reserve ids while QVConfig is only forward
// declared there.
void MarkRootWindowIdAllocated(QVConfig& root, int32_t id) { root.MarkWindowIdAllocated(id); }

// Takes digits from the lowest up and puts each in front: 71 gives 'Z' (35), then '1', so "1Z".
// The do-while makes 0 come out as "0" instead of empty text.
std::string WindowIdText(uint32_t id) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[id % 36]);
    id /= 36;
  } while (id);
  return text;
}

// Stops at the first character that is not a base-36 digit, so "1z!" gives 1 * 36 + 35 = 71. Text
// with no leading digit gives 0, and values beyond 32 bits wrap.
uint32_t WindowIdFromText(std::string_view text) {
  uint32_t id = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'Z')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'z')
      d = c - 'a' + 10;
    else
      break;
    id = id * 36 + static_cast<uint32_t>(d);
  }
  return id;
}

namespace {
DetachedWindowState PopupDefault(const char* hostedName) {
  DetachedWindowState s;
  s.window.identity = hostedName;
  return s;
}
DetachedWindowState MockTradeDefault() {
  auto& installed = QVConfigLayout::MockTradePopupDefault();
  return installed ? installed() : PopupDefault("Mock Trade");
}
DetachedWindowState OrderPopupDefault() {
  auto& installed = QVConfigLayout::MouseStylePopupDefault();
  return installed ? installed() : PopupDefault("Order");
}
}  // namespace

std::function<DetachedWindowState()>& QVConfigLayout::MockTradePopupDefault() {
  static std::function<DetachedWindowState()> make;
  return make;
}

std::function<DetachedWindowState()>& QVConfigLayout::MouseStylePopupDefault() {
  static std::function<DetachedWindowState()> make;
  return make;
}

QVConfigLayout::QVConfigLayout(QVConfig* root)
    : QVConfigBase(root),
      MouseStylePopup(Parent(), kCatUser, "MouseStylePopup", OrderPopupDefault(), true, true, true),
      MockTradePopup(Parent(), kCatUser, "MockTradePopup", MockTradeDefault(), true, true, true) {
  // The page maps are declared between the display switches and the popups.
  for (size_t i = 0; i < Detached.size(); ++i)
    Detached[i] = std::make_unique<ConfigValueSTLMap<uint32_t, DetachedWindowState>>(
        Parent(), kCatUser, "Detached" + std::to_string(i), std::map<uint32_t, DetachedWindowState>{}, true, true, true);
  root->Register(&ExitTimeout);
  root->Register(&RDMode);
  root->Register(&UserCustomPageNames);
  root->Register(&PLAlg);
  auto& handlers = root->Handlers().Impl();
  handlers.AddCallback(&RDMode, [] {});
  handlers.AddCallback(&PLAlg, [this] {
    Root()->Accounts().ProfitAlgorithm(PLAlg.value);
  });
  handlers.AddCallback(&UserCustomPageNames, [this] { userPageNamesChanged(); });
  root->Register(&ColorizeMPL);
  root->Register(&twoDecCol);
  // The page maps must have been made by the loop above; until then these pointers are null.
  for (auto& d : Detached) root->Register(d.get());
  root->Register(&MouseStylePopup);
  root->Register(&MockTradePopup);
  for (ConfigValueMapOf<int32_t>* m : std::initializer_list<ConfigValueMapOf<int32_t>*>{
           &RnFCols, &OMACols, &IncludeSymbols, &ExcludeSymbols, &HighlightSymbols}) {
    root->Register(m);
    // The root is given a raw pointer, so each map added here must also be in the destructor's
    // list.
    root->AddWindowIdMap(m);
  }
}

// Uses the root, which must therefore still be alive when this section is destroyed.
QVConfigLayout::~QVConfigLayout() {
  for (ConfigValueMapOf<int32_t>* m : std::initializer_list<ConfigValueMapOf<int32_t>*>{
           &RnFCols, &OMACols, &IncludeSymbols, &ExcludeSymbols, &HighlightSymbols})
    Root()->RemoveWindowIdMap(m);
}

ConfigValueSTLMap<uint32_t, DetachedWindowState>* QVConfigLayout::GetDetachedState(int page) {
  return page >= 0 && page < static_cast<int>(Detached.size()) ? Detached[page].get() : nullptr;
}

// Parts come in pairs, long name then short name: "Home^H^Charts^C" sets "Homepage" to "Home" and
// "H", and page 1 to "Charts" and "C". A last name without its partner is ignored, and pages the
// text doesn't reach keep their earlier names.
void QVConfigLayout::userPageNamesChanged() {
  std::vector<std::string> parts;
  const std::string& text = UserCustomPageNames.value;
  size_t start = 0;
  for (;;) {
    size_t caret = text.find('^', start);
    parts.push_back(text.substr(start, caret == std::string::npos ? std::string::npos : caret - start));
    if (caret == std::string::npos) break;
    start = caret + 1;
  }
  for (size_t page = 0; page < 10 && 2 * page + 1 < parts.size(); ++page) {
    const std::string digit = std::to_string(page);
    pageNames_[page ? "Page " + digit : "Homepage"] = parts[2 * page];
    shortPageNames_[page ? "Page" + digit : "Homepage"] = parts[2 * page + 1];
  }
  // The argument is true only for the first call on this section.
  Root()->Screen().PageNamesChanged(!pageNamesSeen_);
  pageNamesSeen_ = true;
}

}  // namespace nbconfig
