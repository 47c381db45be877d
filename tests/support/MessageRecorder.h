/*
 * Appends what buffer_from_this gives for each handled message to held, in order of arrival, and
 * the readers search that list by message type. The pointers they return come from entries of
 * held, so use them while those entries remain.
 */
#pragma once
// An observer that keeps every message it receives, for tests to count and read back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/InternalMessages.h"
#include "runtime/Observer.h"

namespace nbtest {

class MessageRecorder : public nbrt::Observer {
 public:
  explicit MessageRecorder(std::string name = "Recorder") : name_(std::move(name)) {}
  explicit MessageRecorder(std::shared_ptr<nbrt::ObserverQueue> q, std::string name = "Recorder")
      : nbrt::Observer(std::move(q)), name_(std::move(name)) {}
  void HandleMessage(const nbrt::Message* m) override { held.emplace_back(m->buffer_from_this()); }
  std::string GetName() const override { return name_; }

  int Count(uint32_t type) const {
    int n = 0;
    for (auto& p : held) n += nbnet::MessageOf(p)->type == type;
    return n;
  }
  // The n-th message of a type (0-based), or null.
  template <class M>
  const M* Nth(uint32_t type, int n = 0) const {
    // n drops only on a matching type: with n = 1 and types 5, 7, 5, the first 5 takes n to 0, 7
    // is passed over and the second 5 is returned. The cast is unchecked, so M must be the struct
    // that belongs to the type.
    for (auto& p : held)
      if (nbnet::MessageOf(p)->type == type && n-- == 0) return static_cast<const M*>(nbnet::MessageOf(p));
    return nullptr;
  }
  template <class M>
  const M* Last(uint32_t type) const {
    // Searches from the back, so the newest match is found first.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
      if (nbnet::MessageOf(*it)->type == type) return static_cast<const M*>(nbnet::MessageOf(*it));
    return nullptr;
  }
  template <class M>
  std::vector<const M*> All(uint32_t type) const {
    std::vector<const M*> out;
    for (auto& p : held)
      if (nbnet::MessageOf(p)->type == type) out.push_back(static_cast<const M*>(nbnet::MessageOf(p)));
    return out;
  }

  std::vector<nbrt::NBPtr::buffer_ptr> held;

 private:
  std::string name_;
};

}  // namespace nbtest
