#pragma once
// The application's one evaluator of the ticker alert stream: runs each new-high or
// new-low line of market "Q" through its filter chains, keeps the last accepted line and
// the latest ".DKIDX" values, and re-broadcasts what it accepts (and every other message
// of the service) to its observers. Lives on the user-interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbnet {
class Service;
}  // namespace nbnet

namespace nbnews {

class ServiceTickerAlert;

// One line as the filters see it.
struct AlertLine {
  std::string symbol;
  int32_t kind = 1;
  double price = 0;
  double change = 0;
  int64_t firstNumber = 0;
  int64_t secondNumber = 0;
  bool selected = false;  // written by the selected-stock and open-positions filters
  int32_t highHits = 0;
  int32_t lowHits = 0;
};

// A circular store of lines; with capacity 0 it keeps exactly the last line, in entry 0.
template <class T>
class DataReceiver {
 public:
  void Store(const T& line) {
    if (next_ >= capacity_) next_ = 0;
    if (next_ >= lines_.size()) lines_.emplace_back();
    lines_[next_] = line;
    ++next_;
  }
  const std::vector<T>& Lines() const { return lines_; }

 protected:
  std::vector<T> lines_;
  size_t capacity_ = 0;
  size_t next_ = 0;
};

class TickerAlertFilter {
 public:
  virtual ~TickerAlertFilter() = default;
  // May mark the line.
  virtual bool Accept(AlertLine& line) = 0;
};

class StockFilter : public TickerAlertFilter {
 public:
  std::set<std::string> symbols;
};

// Accepts a symbol of its set; writes the answer into the line's selected flag.
class SelectedStockFilter : public StockFilter {
 public:
  bool Accept(AlertLine& line) override { return line.selected = symbols.count(line.symbol) != 0; }
};

// Accepts a symbol outside its set.
class NoAlertStockFilter : public StockFilter {
 public:
  bool Accept(AlertLine& line) override { return symbols.count(line.symbol) == 0; }
};

class PriceFilter : public TickerAlertFilter {
 public:
  explicit PriceFilter(int32_t kind) : kind(kind) {}
  bool Accept(AlertLine& line) override;

  int32_t kind;
  double belowThreshold = 0;
  double lowPrice = 0;
  double threshold = 0;
  double highPrice = 0;
  double aboveThreshold = 0;
  bool enabled = false;
};

// Accepts a symbol the current account holds (shares, or phantom shares).
class OpenPositionsFilter : public TickerAlertFilter {
 public:
  bool Accept(AlertLine& line) override;
  bool shares = false;
  bool phantomShares = false;
};

class TickerAlert : public DataReceiver<AlertLine>, public nbrt::Observer, public nbrt::Observable {
 public:
  TickerAlert();
  ~TickerAlert() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "TickerAlert"; }

  // Starts the service through `start` unless this evaluator already holds its starter, and
  // attaches the evaluator to every message of the service unless it is attached already
  // (a ticker alert window may have started the service first).
  void Connect(ServiceTickerAlert& service, const std::function<std::shared_ptr<void>(nbnet::Service*)>& start);
  bool IsAttached() const { return static_cast<bool>(serviceAttachment_); }

  int32_t DkidxFirst() const { return dkidxFirst_; }
  int32_t DkidxSecond() const { return dkidxSecond_; }
  bool DkidxReceived() const { return dkidxReceived_; }

  // In chain order; the evaluator owns them.
  std::vector<std::unique_ptr<TickerAlertFilter>>& MustFilters() { return must_; }
  std::vector<std::unique_ptr<TickerAlertFilter>>& AnyFilters() { return any_; }

 private:
  bool Accepts(AlertLine& line);

  std::vector<std::unique_ptr<TickerAlertFilter>> must_, any_;
  int32_t dkidxFirst_ = 0, dkidxSecond_ = 0;
  bool dkidxReceived_ = false;
  nbrt::attachment serviceAttachment_;
  std::shared_ptr<void> starter_;
};

}  // namespace nbnews
