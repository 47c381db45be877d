#pragma once
// The About tab: a read-only list of name and value rows (version, the default account's
// identity and limits, the machine, paths, market state and quote settings), filled once
// when the tab's window is made.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "platform/gui/ListCtrl.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness

namespace nbadmin {

// What the rows show, gathered from the program (or given by a test).
struct AdminAboutFacts {
  std::string version, architecture, traderId, firm, marketPerm, machine, modulePath, currentPath, regSection;
  char capacity = 'A';
  char marketStatus = 0;
  bool vpn = false, admin = false;
  int32_t maxShares = 10000, maxContracts = 10000;
  int64_t quoteDelay = 0;
  std::vector<std::string> addresses;
  std::set<std::string> ecns, ecnsBam, autoCancels, evenLots, ecnsIoc, nyseMps;
  std::map<std::string, int32_t> ecnDigits;
};

// The rows in their order: a group repeats for each element with an empty name after the
// first, and an empty group gives no row.
std::vector<std::pair<std::string, std::string>> AboutRows(const AdminAboutFacts& facts);
// "Closed", "Open", "Extended Session", "Halted", "Preopen", or empty for another letter.
std::string MarketStateText(char letter);
// The facts of this process, its current configuration and default account.
AdminAboutFacts GatherAboutFacts(nbbusiness::Application* app, nbconfig::QVConfig* config);

class QVFormAdminAbout : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1013;
  static constexpr UINT kList = 10924;
  QVFormAdminAbout(plat::CWnd* host, bool editable);

  // Fills the list once.
  BOOL OnInitDialog() override;

  plat::CListCtrl list;
};

}  // namespace nbadmin
