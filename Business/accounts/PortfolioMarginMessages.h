/*
 * Defines the typed messages exchanged about portfolio margin, where the id given to the message
 * base tells a receiver which class it holds. Two plain bases carry the shared payloads: an
 * account with one value for results, and an account with a position list for requests. The final
 * classes on top of them add their id and pooling but no fields. Constructors take strings and
 * vectors by value and move them in, so a message owns its data.
 */
#pragma once
// Messages of the portfolio-margin server: the account's positions sent, its gross margin
// received, and the figure handed on to the account.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Business/quotes/QuoteMessages.h"

namespace nbaccounts {

namespace PortfolioMarginMessages {

// Each number is written out because counting on would go wrong: 7756 has no enumerator, and
// kRspCheckAddPosition would receive it after 7755.
enum Id : uint32_t {
  kRspSnapshot = 7751,
  kReqUpdate = 7752,
  kRspUpdate = 7753,
  kReqAddPosition = 7754,
  kRspAddPosition = 7755,
  kRspCheckAddPosition = 7757,
  kReqRemoveUpdate = 7758,
  kGrossMargin = 7759,
  kRspError = 7760,
};

// A position of a request: key text and signed quantity.
using PMPosition = std::pair<std::string, int32_t>;

class MsgRspSimpleResult : public nbrt::Message {
 public:
  MsgRspSimpleResult(uint32_t id, std::string account, double value)
      : nbrt::Message(id), account(std::move(account)), value(value) {}
  std::string account;
  double value;
};

// Inside the macro the parameter Id hides the enum of that name, so kType and the id passed to the
// base are the same enumerator and cannot drift apart.
#define NB_PM_RESULT(Name, Id)                                                                  \
  class Name final : public MsgRspSimpleResult {                                                \
   public:                                                                                      \
    NB_POOLED(Name, 256)                                                                        \
    static constexpr uint32_t kType = Id;                                                       \
    explicit Name(std::string account = {}, double value = 0) : MsgRspSimpleResult(Id, std::move(account), value) {} \
  };
NB_PM_RESULT(MsgRspSnapshot, kRspSnapshot)
NB_PM_RESULT(MsgRspUpdate, kRspUpdate)
NB_PM_RESULT(MsgRspAddPosition, kRspAddPosition)
#undef NB_PM_RESULT

// Never on the wire: the gross margin handed to the account.
class MsgGrossMargin final : public MsgRspSimpleResult {
 public:
  NB_POOLED(MsgGrossMargin, 256)
  static constexpr uint32_t kType = kGrossMargin;
  explicit MsgGrossMargin(std::string account = {}, double value = 0)
      : MsgRspSimpleResult(kGrossMargin, std::move(account), value) {}
  // Leaves account empty, so whoever receives a message made this way must already know which
  // account it belongs to.
  MsgGrossMargin(uint64_t /*accountKey*/, double value) : MsgRspSimpleResult(kGrossMargin, {}, value) {}
};

class MsgPositionList : public nbrt::Message {
 public:
  MsgPositionList(uint32_t id, std::string account, std::vector<PMPosition> positions)
      : nbrt::Message(id), account(std::move(account)), positions(std::move(positions)) {}
  std::string account;
  std::vector<PMPosition> positions;
};

class MsgReqUpdate final : public MsgPositionList {
 public:
  NB_POOLED(MsgReqUpdate, 256)
  explicit MsgReqUpdate(std::string account = {}, std::vector<PMPosition> positions = {})
      : MsgPositionList(kReqUpdate, std::move(account), std::move(positions)) {}
};

class MsgReqAddPosition final : public MsgPositionList {
 public:
  NB_POOLED(MsgReqAddPosition, 256)
  explicit MsgReqAddPosition(std::string account = {}, std::vector<PMPosition> positions = {})
      : MsgPositionList(kReqAddPosition, std::move(account), std::move(positions)) {}
};

// The account alone is enough here, so this request does not share the position-list base of the
// other two.
class MsgReqRemoveUpdate final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqRemoveUpdate, 128)
  explicit MsgReqRemoveUpdate(std::string account = {}) : nbrt::Message(kReqRemoveUpdate), account(std::move(account)) {}
  std::string account;
};

// Has a second text beside the account and the value, which the simple result base has no room
// for.
class MsgRspCheckAddPosition final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspCheckAddPosition, 256)
  MsgRspCheckAddPosition(std::string account = {}, std::string second = {}, double value = 0)
      : nbrt::Message(kRspCheckAddPosition), account(std::move(account)), second(std::move(second)), value(value) {}
  std::string account;
  std::string second;
  double value;
};

// Carries text instead of a value, so a failure cannot be mistaken for a margin of 0.
class MsgRspError final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspError, 256)
  MsgRspError(std::string account = {}, std::string error = {})
      : nbrt::Message(kRspError), account(std::move(account)), error(std::move(error)) {}
  std::string account;
  std::string error;
};

}  // namespace PortfolioMarginMessages

}  // namespace nbaccounts
