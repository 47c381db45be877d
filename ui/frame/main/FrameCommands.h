#pragma once
// The frame's own commands: layout exports and imports, the confirmed layout loads, the
// diagnostic commands (quote snapshot, subscription dump and dialog, test mode, crash test),
// and the application's two book switches (closed quotes, ECNs only outside the market).
#include <functional>
#include <string>

#include "platform/core/WinMessages.h"

namespace nbmarketdata {
class QuoteRegistry;
}  // namespace nbmarketdata

namespace nbui::frame {

class GroupManager;

constexpr UINT kCmdBringToForeground = 30000;
constexpr UINT kCmdDisplayClosedQuotesToggle = 30004;
constexpr UINT kCmdShowEcnsOnlyToggle = 30005;
constexpr UINT kCmdQuoteSnapshot = 30006;
constexpr UINT kCmdDumpSubscriptions = 30007;
constexpr UINT kCmdShowSubscriptions = 30064;
constexpr UINT kCmdTestCrash = 30066;
constexpr UINT kCmdToggleTestMode = 30077;
constexpr UINT kCmdExportLayout = 31658;
constexpr UINT kCmdImportLayout = 31659;
constexpr UINT kCmdLoadPredefined = 31707;
constexpr UINT kCmdRevertLayout = 31708;
constexpr UINT kCmdSettingsDesign = 10382;

// The question's second line for a confirmed layout load: 31707 names the predefined layout
// at lParam - 16250 (empty when out of range), 31708 the login layout.
std::string LayoutLoadQuestion(UINT id, const std::string& predefinedName);

// The quote snapshot's log part: group 0's quote, then the fixed quote of its symbol when
// there is one in the registries ("CANONICAL QUOTE") or a line saying there is none. Nothing
// without a quote.
void WriteQuoteSnapshot(nbmarketdata::QuoteRegistry& quotes, GroupManager& groups,
                        const std::function<void(const std::string& category, const std::string& text)>& log);

}  // namespace nbui::frame
