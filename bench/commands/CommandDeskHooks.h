#pragma once
// The command hooks of a benchmark's desk: the group in focus and its current quote answered by
// the desk's group host, and the commands' log and posted texts kept (the last one) in a
// string instead of shown (the host's output).
#include <cstdint>
#include <memory>
#include <string>

#include "Business/marketdata/Quote.h"
#include "commands/CommandEnvironment.h"
#include "commands/Command.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "ui/frame/groups/Group.h"

namespace accountsbench {

// The references must outlive the host and the hooks; the desk resets the hooks before they go.
inline void HookCommandsTo(nbtest::FakeCommandGroupHost& groups, const std::shared_ptr<nbui::frame::Group>& group,
                           const std::shared_ptr<nbmarketdata::Quote>& quote, std::string& trace) {
  groups.focusGroup = [&group] { return group; };
  groups.currentQuote = [&quote](const std::shared_ptr<nbui::frame::Group>&) { return quote; };
  groups.Output().log = [&trace](const std::string& c, const std::string& t) {
    trace.assign(c);
    trace.append(t);
  };
  groups.Output().post = [&trace](const std::string& t, int, uint32_t) { trace.assign(t); };
}

}  // namespace accountsbench
