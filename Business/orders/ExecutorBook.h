#pragma once
// The in-process executor's book of one account: booked orders by reference id, each with
// one entry per request (the whole order and its legs) and the shares still to fill.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/NBPtr.h"

namespace nborders {

class ServiceExecutorDetails;

namespace ExecutorMessages {
struct MsgReqCreateOrder;
}

struct BookedOrder {
  struct Entry {
    int32_t legNumber = 0;
    int32_t remaining = 0;
    nbrt::NBPtr::buffer_ptr request;
    const ExecutorMessages::MsgReqCreateOrder* Request() const;
  };
  int32_t orderKey = 0;
  std::string name;
  std::vector<Entry> entries;
};

class ExecutorBook {
 public:
  explicit ExecutorBook(ServiceExecutorDetails* codec) : codec_(codec) { orders.max_load_factor(1.0f); }

  void Add(int32_t orderKey, const ExecutorMessages::MsgReqCreateOrder& request);
  void Fill(const std::string& account, int32_t referenceId, int32_t shares, int32_t legIndex);
  // False when no booked order has the key.
  bool Cancel(const std::string& account, int32_t orderKey);
  void ReportFill(const ExecutorMessages::MsgReqCreateOrder& request, int32_t orderKey, int32_t fill);

  std::unordered_map<int32_t, BookedOrder> orders;

 private:
  ServiceExecutorDetails* codec_;
};

}  // namespace nborders
