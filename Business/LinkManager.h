#pragma once
// The accounts' executor links: for every account the list of its links, each with its
// name and the two 32-bit link numbers that the login with links (811) carries. The login
// reply fills it (one row per link); the accounts open their links from it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/QVConfigData.h"

namespace nbbusiness {

// One account link. Its buffer takes every configuration data row that arrives for the link
// during the login, until the login hands the rows over.
struct AccountLinkDesc {
  std::string name;
  int32_t first = 0;
  int32_t second = 0;
  std::string primary;  // the account whose logon the link uses; empty: the account itself
  std::unique_ptr<nbconfig::QVConfigData> data = nbconfig::QVConfigData::Create();

  void AddRow(const std::vector<std::string>& row) { data->AddRow(row); }
};
using ExecutorLink = AccountLinkDesc;

class LinkManager {
 public:
  // A link the account already has under that first number is replaced: a login that
  // repeats its links does not double them, and the link keeps the rows it buffered.
  void AddLink(const std::string& account, ExecutorLink link);
  void Clear() { links_.clear(); }
  // The account's links; empty when it has none.
  const std::vector<ExecutorLink>& LinksOf(const std::string& account) const;
  const std::map<std::string, std::vector<ExecutorLink>>& Accounts() const { return links_; }
  bool Empty() const { return links_.empty(); }
  // The link numbers of every link, accounts in key order, links in order.
  std::vector<std::pair<int32_t, int32_t>> LoginLinks() const;
  // The account's link with that first number; null when absent.
  AccountLinkDesc* Find(const std::string& account, int32_t id);
  // The name of the link with that first number; empty when absent.
  std::string FindById(int32_t id) const;

 private:
  std::map<std::string, std::vector<ExecutorLink>> links_;
};

}  // namespace nbbusiness
