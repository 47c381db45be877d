#include "config/QVConfigLayout.h"

#include <cmath>

#include "config/ConfigSectionHooks.h"
#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"

namespace {
const cfgtext::EscapeSet kUnderscore{U'_'};

bool SameAt10000(double a, double b) {
  return static_cast<int64_t>(a * 10000) == static_cast<int64_t>(b * 10000);
}

std::string LengthText(double v) { return cfgtext::FormatFixed(v, 0, 3) + "r"; }
double ReadLength(std::string_view t) { return RoundPoints(cfgtext::ParseDoubleText(t)); }
bool ReadFlag(std::string_view t) { return !t.empty() && t[0] != '0'; }
}  // namespace

std::string WindowState::ToString() const {
  std::string out;
  DelimitedWriter w(out, U'`', cfgtext::InvalidUtf8::kKeep);
  w.Append(name).Append(number);
  for (const auto& [version, text] : settings) w.Append(version).Append(text);
  return out;
}

WindowState WindowState::FromString(std::string_view text) {
  WindowState s;
  FieldTokenizer t(text, U'`');
  t.ReadText(s.name);
  t.ReadSigned(s.number);
  int32_t version;
  std::string settings;
  while (t.ReadSigned(version) && t.ReadText(settings)) s.settings[version] = settings;
  return s;
}

bool DetachedWindowState::operator==(const DetachedWindowState& o) const {
  return SameAt10000(left, o.left) && SameAt10000(top, o.top) && SameAt10000(right, o.right) &&
         SameAt10000(bottom, o.bottom) && SameAt10000(maximisedX, o.maximisedX) &&
         SameAt10000(maximisedY, o.maximisedY) && maximised == o.maximised && locked == o.locked &&
         alwaysOnTop == o.alwaysOnTop && styleFlag == o.styleFlag && spare == o.spare && hosted == o.hosted;
}

std::string DetachedWindowState::GetField(int field) const {
  switch (field) {
    case 0: return hosted.ToString();
    case 1: return LengthText(left);
    case 2: return LengthText(top);
    case 3: return LengthText(right);
    case 4: return LengthText(bottom);
    case 5: return maximised ? "1" : "0";
    case 6: return cfgtext::FormatFixed(maximisedX, 0, 4);
    case 7: return cfgtext::FormatFixed(maximisedY, 0, 4);
    case 8: return locked ? "1" : "0";
    case 9: return alwaysOnTop ? "1" : "0";
    case 10: return styleFlag ? "1" : "0";
    case 11: return spare ? "1" : "0";
    default: return {};
  }
}

void DetachedWindowState::SetField(int field, std::string_view text) {
  switch (field) {
    case 0: hosted = WindowState::FromString(text); break;
    case 1: left = ReadLength(text); break;
    case 2: top = ReadLength(text); break;
    case 3: right = ReadLength(text); break;
    case 4: bottom = ReadLength(text); break;
    case 5: maximised = ReadFlag(text); break;
    case 6: maximisedX = cfgtext::ParseDoubleText(text); break;
    case 7: maximisedY = cfgtext::ParseDoubleText(text); break;
    case 8: locked = ReadFlag(text); break;
    case 9: alwaysOnTop = ReadFlag(text); break;
    case 10: styleFlag = ReadFlag(text); break;
    case 11: spare = ReadFlag(text); break;
    default: break;
  }
}

std::string DetachedWindowState::ToText() const {
  std::string out;
  for (int i = 0; i < 12; ++i) {
    if (i) out += '_';
    cfgtext::WriteEscaped(out, GetField(i), kUnderscore, cfgtext::InvalidUtf8::kKeep);
  }
  return out;
}

DetachedWindowState DetachedWindowState::FromText(std::string_view text) {
  DetachedWindowState s;
  size_t start = 0;
  for (int field = 0; field < 12 && start <= text.size(); ++field) {
    size_t at = text.find('_', start);
    s.SetField(field, cfgtext::ReadEscaped(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return s;
}

std::string WindowIdText(uint32_t id) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[id % 36]);
    id /= 36;
  } while (id);
  return text;
}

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
  s.hosted.name = hostedName;
  return s;
}
}  // namespace

QVConfigLayout::QVConfigLayout(QVConfig* root)
    : QVConfigBase(root),
      MouseStylePopup(Parent(), kCatUser, "MouseStylePopup", PopupDefault("Order"), true, true, true),
      MockTradePopup(Parent(), kCatUser, "MockTradePopup", PopupDefault("Mock Trade"), true, true, true) {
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
    if (auto& fn = Root()->SectionHooks().profitAlgorithm) fn(PLAlg.value);
  });
  handlers.AddCallback(&UserCustomPageNames, [this] { userPageNamesChanged(); });
  root->Register(&ColorizeMPL);
  root->Register(&twoDecCol);
  for (auto& d : Detached) root->Register(d.get());
  root->Register(&MouseStylePopup);
  root->Register(&MockTradePopup);
  for (ConfigValueMapOf<int32_t>* m : std::initializer_list<ConfigValueMapOf<int32_t>*>{
           &RnFCols, &OMACols, &IncludeSymbols, &ExcludeSymbols, &HighlightSymbols}) {
    root->Register(m);
    root->AddWindowIdMap(m);
  }
}

QVConfigLayout::~QVConfigLayout() {
  for (ConfigValueMapOf<int32_t>* m : std::initializer_list<ConfigValueMapOf<int32_t>*>{
           &RnFCols, &OMACols, &IncludeSymbols, &ExcludeSymbols, &HighlightSymbols})
    Root()->RemoveWindowIdMap(m);
}

ConfigValueSTLMap<uint32_t, DetachedWindowState>* QVConfigLayout::GetDetachedState(int page) {
  return page >= 0 && page < static_cast<int>(Detached.size()) ? Detached[page].get() : nullptr;
}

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
  if (auto& fn = Root()->SectionHooks().pageNamesChanged) fn(!pageNamesSeen_);
  pageNamesSeen_ = true;
}
