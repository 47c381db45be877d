#pragma once
// The selection of a level 2 line or pending order that a quote window sends to the members
// of its group (the order tickets take side, price, size and market maker from it).
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Message.h"

namespace nbui::frame { class Group; }

namespace nbmarketdata {

class Quote;

}  // namespace nbmarketdata

namespace nbmarketdata::GroupMessages {
constexpr uint32_t kLevel2Selected = 18001;

class Level2Selected final : public nbrt::Message {
 public:
  Level2Selected() : nbrt::Message(kLevel2Selected) {}

  // One from the posting thread's message memory with the defaults below; empty when no
  // block could be had.
  static nbrt::NBPtr::buffer_ptr Make();
  // The message a buffer from Make holds (writable until it is posted).
  static Level2Selected* Of(const nbrt::NBPtr::buffer_ptr& item);

  std::shared_ptr<nbui::frame::Group> group;
  std::shared_ptr<nbmarketdata::Quote> quote;
  bool bid = true;
  double price = 0;
  int32_t size = 0;
  // Shares per unit of size: 100 for a level 2 line in round lots, 1 for a line or pending
  // order whose size is in shares.
  int32_t lotSize = 100;
  std::string marketMaker;
  bool doubleClick = false;
};
}  // namespace nbmarketdata::GroupMessages
