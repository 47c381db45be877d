/*
 * Holds positions by account and prices by underlier, and answers changes to either with a
 * worst-loss margin. OnRequest edits an account, has GrossMargin value it, and lets Reply frame
 * the figure or spoil it with the pending fault. SetPrice revalues the accounts that hold the
 * underlier and pushes their new figures to the newest session. All of this state is under the
 * sessions' mutex, and bytes are written after it is released.
 */
#include "sim/PortfolioMarginServer.h"

#include "sim/LineSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace nbsim {

namespace {
// The whole text must be a number: "" and "12x" fail. On failure out may already have been
// written.
bool Number(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return end && !*end;
}

std::string Value(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
}  // namespace

PortfolioMarginServer::PortfolioMarginServer() : LineSessions('@', 16 << 20) {}

// Stops the sessions while the maps that OnRequest uses still exist.
PortfolioMarginServer::~PortfolioMarginServer() { Stop(); }

uint16_t PortfolioMarginServer::Start(uint16_t port) {
  return Listen(port, [this](const SessionPtr& s, const std::string& text) { OnRequest(s, text); });
}

PortfolioMarginServer::Key PortfolioMarginServer::ParseKey(const std::string& key) {
  Key k;
  // ".ROOT YYMMDDCsssss": an option; anything else a stock.
  size_t space = key.find(' ');
  // In ".IBM 261218C00012500" the space is at 4, the kind at space + 7 and the strike from space +
  // 8, which gives 12.5. The length check ensures at least one strike digit.
  if (key.size() < 2 || key[0] != '.' || space == std::string::npos || key.size() < space + 9) {
    k.underlier = key;
    return k;
  }
  std::string root = key.substr(1, space - 1);
  // A root "$ABC" becomes ".ABC", the underlier a plain ".ABC" key gets, so both are margined
  // together.
  if (!root.empty() && root[0] == '$') root[0] = '.';
  k.underlier = root;
  k.kind = key[space + 7];
  long long thousandths = 0;
  if ((k.kind != 'C' && k.kind != 'P') || !Number(key.substr(space + 8), thousandths)) {
    // The kind was set before the check, so it is put back and the whole key counts as a stock.
    k.kind = 0;
    k.underlier = key;
    return k;
  }
  k.strike = static_cast<double>(thousandths) / 1000.0;
  return k;
}

double PortfolioMarginServer::GrossMargin(const std::map<std::string, int32_t>& positions,
                                          const std::map<std::string, double>& prices) {
  // Positions offset each other within an underlier, never across two.
  std::map<std::string, std::vector<std::pair<Key, int32_t>>> byUnderlier;
  for (const auto& [key, quantity] : positions) {
    Key k = ParseKey(key);
    byUnderlier[k.underlier].push_back({k, quantity});
  }
  double total = 0;
  for (const auto& [underlier, list] : byUnderlier) {
    auto it = prices.find(underlier);
    const double s0 = it == prices.end() ? 100.0 : it->second;
    // Quantities are signed, so a short position loses as its value rises.
    auto value = [&](double s) {
      double v = 0;
      for (const auto& [k, q] : list) {
        if (k.kind == 'C') v += std::max(0.0, s - k.strike) * 100.0 * q;
        else if (k.kind == 'P') v += std::max(0.0, k.strike - s) * 100.0 * q;
        else v += s * q;
      }
      return v;
    };
    const double base = value(s0);
    // Starting at 0 keeps gains from making a negative margin. 100 shares at 100 fall from 10000
    // to 8500 at -15 %, a margin of 1500; a long put struck at 100 would cancel that loss.
    double worst = 0;
    for (int i = 0; i < 10; ++i) {
      // i = 0 is -15 % and i = 9 is +15 %. The unmoved price is not among the ten: the nearest are
      // about 1.67 % either side.
      const double move = -0.15 + 0.30 * i / 9.0;
      worst = std::max(worst, base - value(s0 * (1 + move)));
    }
    total += worst;
  }
  return total;
}

std::string PortfolioMarginServer::Reply(const std::string& tag, const std::string& account, double value) {
  const Fault fault = fault_;
  // Cleared as it is taken, so a fault spoils one reply.
  fault_ = Fault::None;
  switch (fault) {
    case Fault::Malformed: return tag + "|" + account + "|not-a-number|@";
    case Fault::Truncated: return tag + "|" + account + "@";
    // The figure is off by one as well, so a client that takes it for its own account shows a
    // wrong value.
    case Fault::OtherAccount: return tag + "|OTHER|" + Value(value + 1) + "|@";
    case Fault::PrefixAccount: return tag + "|" + account + "X|" + Value(value + 1) + "|@";
    // Stops halfway through the account and without the closing '@': for "ACCT1" it is "PA|AC".
    // OnRequest recognises the missing '@' and drops the session.
    case Fault::Disconnect: return tag + "|" + account.substr(0, account.size() / 2);
    case Fault::Silent: return {};
    case Fault::None: break;
  }
  return tag + "|" + account + "|" + Value(value) + "|@";
}

void PortfolioMarginServer::OnRequest(const SessionPtr& s, const std::string& text) {
  std::string reply;
  bool drop = false;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    RecordLocked(text);
    // Starting at 0 keeps the tag as f[0], so the account is f[1].
    std::vector<std::string> f = Fields(text, 0);
    const std::string tag = f[0];
    const std::string account = f.size() > 1 ? f[1] : std::string();
    auto error = [&](const std::string& why) { reply = "ER|" + account + "|" + why + "@"; };
    if (tag == "UX") {
      // A successful "UX" gets no answer.
      if (!accounts_.erase(account)) error("unknown account");
    } else if (tag == "PU" || tag == "AD") {
      long long n = 0;
      const size_t trailer = tag == "PU" ? 2 : 0;  // "1|1" after a full list
      // The order matters: the size is checked before f[2] is read, and n is bounded before it
      // enters the arithmetic. A "PU" with two positions needs 3 + 4 + 2 = 9 fields.
      if (account.empty() || f.size() < 3 || !Number(f[2], n) || n < 0 || n > (1 << 20) ||
          f.size() < 3 + 2 * static_cast<size_t>(n) + trailer) {
        error("malformed request");
      } else if (tag == "AD" && !accounts_.count(account)) {
        error("unknown account");
      } else {
        std::map<std::string, int32_t>& positions = accounts_[account];
        // A full list replaces what was stored; "AD" changes just the keys it names.
        if (tag == "PU") positions.clear();
        bool bad = false;
        for (long long i = 0; i < n; ++i) {
          long long q = 0;
          const std::string& key = f[3 + 2 * i];
          if (key.empty() || !Number(f[4 + 2 * i], q)) {
            bad = true;
            break;
          }
          // Quantities are new totals, not differences: 100 sent over a stored 50 leaves 100, and
          // 0 removes the key.
          if (q == 0) positions.erase(key);
          else positions[key] = static_cast<int32_t>(q);
        }
        if (bad) error("malformed position");
        else reply = Reply(tag == "PU" ? "PA" : "RA", account, GrossMargin(positions, prices_));
        drop = !reply.empty() && reply.back() != '@';
      }
    } else {
      error("unknown request");
    }
  }
  if (!reply.empty()) WriteNow(*s, reply);
  // Comes after the write, so that the client gets the first half of the reply before the
  // connection ends.
  if (drop) Abort(*s);
}

void PortfolioMarginServer::SetPrice(const std::string& underlier, double price) {
  std::string bytes;
  SessionPtr s;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // Stored before the accounts are valued, so the pushed figures use it, and kept even when
    // there is no session to tell.
    prices_[underlier] = price;
    for (const auto& [account, positions] : accounts_) {
      bool holds = false;
      for (const auto& [key, q] : positions) holds |= ParseKey(key).underlier == underlier;
      // Sent to every holder, even if the margin comes out the same.
      if (holds) bytes += "RU|" + account + "|" + Value(GrossMargin(positions, prices_)) + "|@";
    }
    s = NewestLocked();
    if (!s || bytes.empty()) return;
  }
  Run([s, bytes] { WriteNow(*s, bytes); });
}

// The fault waits for the next position reply; "ER" answers and "RU" pushes do not use it up.
void PortfolioMarginServer::SetFault(Fault fault) {
  std::lock_guard<std::mutex> lock(Mutex());
  fault_ = fault;
}

bool PortfolioMarginServer::SendCheck(const std::string& account, const std::string& second, double value) {
  return Send("RC|" + account + "|" + second + "|" + Value(value) + "|@");
}

// Returns a copy; an unknown account and one without positions look alike.
std::map<std::string, int32_t> PortfolioMarginServer::Positions(const std::string& account) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto it = accounts_.find(account);
  return it == accounts_.end() ? std::map<std::string, int32_t>{} : it->second;
}

}  // namespace nbsim
