/*
 * Keeps each account's links in arrival order, with the first number as the key within an account.
 * Lookups scan the lists linearly.
 */
#include "Business/LinkManager.h"

namespace nbbusiness {

void LinkManager::AddLink(const std::string& account, ExecutorLink link) {
  std::vector<ExecutorLink>& links = links_[account];
  for (ExecutorLink& l : links)
    if (l.first == link.first) {
      // Must precede the assignment below, which would otherwise destroy the buffered rows along
      // with the old link.
      link.data = std::move(l.data);
      l = std::move(link);
      return;
    }
  links.push_back(std::move(link));
}

const std::vector<ExecutorLink>& LinkManager::LinksOf(const std::string& account) const {
  // A shared empty list lets the function return a reference without adding an entry for an
  // unknown account.
  static const std::vector<ExecutorLink> none;
  auto it = links_.find(account);
  return it == links_.end() ? none : it->second;
}

std::vector<std::pair<int32_t, int32_t>> LinkManager::LoginLinks() const {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& [account, links] : links_)
    for (const ExecutorLink& l : links) out.emplace_back(l.first, l.second);
  return out;
}

std::string LinkManager::FindById(int32_t id) const {
  for (const auto& [account, links] : links_)
    for (const ExecutorLink& l : links)
      if (l.first == id) return l.name;
  return {};
}

// The pointer goes into the account's vector, so adding a link to that account or clearing may
// invalidate it.
AccountLinkDesc* LinkManager::Find(const std::string& account, int32_t id) {
  auto it = links_.find(account);
  if (it == links_.end()) return nullptr;
  for (AccountLinkDesc& l : it->second)
    if (l.first == id) return &l;
  return nullptr;
}

}  // namespace nbbusiness
