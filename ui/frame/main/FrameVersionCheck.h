#pragma once
// The start-up decision on the new-version notice: the program's version, the current one
// the configuration announces and the stored "No Upgrade Dialog" text (a version text or
// the marks "x", notice due, and "c", program current).
#include <optional>
#include <string>

namespace nbui::frame {

struct VersionNotice {
  bool show = false;
  std::optional<std::string> store;  // the text to store, when it changes
};

VersionNotice DecideVersionNotice(const std::string& program, const std::string& current, const std::string& stored);

// Only https addresses are opened for a download; false (logged by the caller) otherwise.
bool IsDownloadAddressAllowed(const std::string& address);

}  // namespace nbui::frame
