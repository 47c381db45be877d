#include "ui/frame/main/FrameVersionCheck.h"

#include <cctype>

#include "ui/draw/VersionNumber.h"

namespace nbui::frame {

using nbui::draw::VersionNumber;
VersionNotice DecideVersionNotice(const std::string& program, const std::string& current, const std::string& stored) {
  VersionNumber o(program), c(current), n(stored);
  VersionNotice out;
  if (!(o < c)) {
    out.store = "c";
    return out;
  }
  if (stored.size() < 2 || n < c) {
    out.store = "x";
    out.show = true;
    return out;
  }
  if (stored == current) return out;  // switched off for this version
  out.show = true;  // newer than the current one, or equal in number but not in text
  return out;
}

bool IsDownloadAddressAllowed(const std::string& address) {
  if (address.size() <= 8) return false;
  for (size_t i = 0; i < 8; ++i)
    if (static_cast<char>(std::tolower(static_cast<unsigned char>(address[i]))) != "https://"[i]) return false;
  return true;
}

}  // namespace nbui::frame
