#pragma once
// The Messages window's lines as the program posts them: keeps a messages cache alive (an
// empty environment when the test made none) and reads back the lines of its first category
// posted since the recorder was made, oldest first.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"

namespace nbtest {

class MessageLines {
 public:
  MessageLines()
      : cache_(nbalerts::MessagesCache::Instance(true, [] { return nbalerts::MessagesCache::Environment{}; })),
        before_(Count()) {}
  MessageLines(const MessageLines&) = delete;
  MessageLines& operator=(const MessageLines&) = delete;

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    if (nbalerts::msgrows::FIFORowCache* rows = cache_->Category(0))
      for (size_t i = before_; i < rows->Rows().size(); ++i)
        out.push_back(rows->Rows()[i]->Cell(nbalerts::messagecols::kMessage));
    return out;
  }
  void Clear() { before_ = Count(); }
  // A log whose lines reach the cache, to hand where the session's would be.
  nbalerts::MessageLog& Log() { return log_; }

 private:
  size_t Count() const {
    nbalerts::msgrows::FIFORowCache* rows = cache_->Category(0);
    return rows ? rows->Rows().size() : 0;
  }

  std::shared_ptr<nbalerts::MessagesCache> cache_;
  size_t before_;
  nbalerts::CacheMessageLog log_;
};

}  // namespace nbtest
