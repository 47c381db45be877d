#pragma once
// Simulated portfolio-margin server on 127.0.0.1, on its own Asio thread. "PU" stores an
// account's positions and answers "PA|account|value|"; "AD" applies changes and answers
// "RA"; "UX" forgets the account; "RU" is pushed when the test moves its synthetic prices;
// an unknown account or a malformed request gets "ER|account|text"; "RC" is sent when a
// test asks. Faults on demand: malformed and truncated replies, replies for another account
// or for a name that begins with the account's, a disconnect in the middle of a reply,
// silence.
//
// The gross margin: for each underlier, the account's positions of that underlier (the
// stock and its options, options valued at intrinsic value, 100 shares a contract) are
// valued at ten equally spaced moves of the underlier's price from -15 % to +15 %; the
// underlier's margin is the worst loss against the value at the current price (0 when no
// move loses). The account's figure is the sum over its underliers.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/LineSessions.h"

namespace nbsim {

class PortfolioMarginServer : public LineSessions {
 public:
  enum class Fault { None, Malformed, Truncated, OtherAccount, PrefixAccount, Disconnect, Silent };

  PortfolioMarginServer();
  ~PortfolioMarginServer();

  // Listens on 127.0.0.1 (port 0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port);

  // The price of an underlier (default 100); moving it pushes "RU" to the accounts that hold it.
  void SetPrice(const std::string& underlier, double price);
  // The next replies (position replies only) take this fault.
  void SetFault(Fault fault);
  // Sends "RC|account|second|value|" on the newest session.
  bool SendCheck(const std::string& account, const std::string& second, double value);

  // An account's stored positions (key text to quantity).
  std::map<std::string, int32_t> Positions(const std::string& account);

  // The gross margin of a position list at the given prices.
  static double GrossMargin(const std::map<std::string, int32_t>& positions,
                            const std::map<std::string, double>& prices);
  // The underlier, strike and kind of a position key (kind 0 stock, 'C' or 'P').
  struct Key {
    std::string underlier;
    double strike = 0;
    char kind = 0;
  };
  static Key ParseKey(const std::string& key);

 private:
  void OnRequest(const SessionPtr& s, const std::string& text);
  std::string Reply(const std::string& tag, const std::string& account, double value);  // under the lock

  // Under Mutex().
  std::map<std::string, std::map<std::string, int32_t>> accounts_;
  std::map<std::string, double> prices_;
  Fault fault_ = Fault::None;
};

}  // namespace nbsim
