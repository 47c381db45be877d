#include "ui/html/HtmlResources.h"

#include "platform/core/ProcessInfo.h"
#include "runtime/TextHelpers.h"
#include "ui/draw/OffDraw.h"

namespace nbui::html {

namespace {

// Folds A to Z alone, whatever the locale, so bytes above 0x7F in a UTF-8 name must match exactly.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> FindHtmlResource(std::string_view name) {
  for (const HtmlResource* r = kHtmlResources; r->name; ++r) {
    if (SameIgnoringAsciiCase(r->name, name)) return std::string_view(reinterpret_cast<const char*>(r->data), r->size);
  }
  return std::nullopt;
}

std::string GetResourceUrlPrefix() {
  const std::string path = plat::ProcessInfo::ExecutablePath();
  const size_t slash = path.find_last_of('/');
  return "res://" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> HtmlResourceNameFromUrl(std::string_view url) {
  constexpr std::string_view kScheme = "res://";
  if (url.size() < kScheme.size() || !SameIgnoringAsciiCase(url.substr(0, kScheme.size()), kScheme)) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  // Cut before the search for '/', so that a slash inside a query is not taken for the end of the
  // host.
  const size_t end = rest.find_first_of("?#");
  if (end != std::string_view::npos) rest = rest.substr(0, end);
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::string();
  return std::string(rest.substr(slash + 1));
}

void HtmlDebugLog(const std::string& line) { nbui::draw::OffDraw::WriteDebugLine("Html", line); }

}  // namespace nbui::html
