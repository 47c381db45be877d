#pragma once
// Log lines of the network layer. The application core installs its sink
// (application log and debug log); without one, lines are dropped.
#include <functional>
#include <string_view>

namespace nbnet {

using NetLogSink = std::function<void(std::string_view category, std::string_view text, bool debug)>;

void SetNetLogSink(NetLogSink sink);
void NetLog(std::string_view category, std::string_view text, bool debug = false);

}  // namespace nbnet
