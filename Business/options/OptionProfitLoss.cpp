/*
 * Computes the profit or loss of a set of option and stock legs over the underlying price, and the
 * points and axis ranges to draw it. ValueAt gives the result at one price; BuildCurve samples it
 * where the line can bend, at the strikes, and adds break-even points and axis ends. Straight
 * segments between those points are exact because each leg is linear between strikes.
 */
#include "Business/options/OptionProfitLoss.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using nbrt::kPriceTolerance;

namespace nboptions {

namespace {

bool Within(double a, double b) { return b > a - kPriceTolerance && b < a + kPriceTolerance; }

// Inserts a key; answers whether it was new.
bool Insert(std::set<double, FuzzyLess>& keys, double x) { return keys.insert(x).second; }

}  // namespace

// One call with strike 50, quantity 100 and cost 200 gives -200 + 3 * 100 = 100 at a price of 53.
// An unknown leg type makes the whole result NaN.
double OptionProfitLoss::ValueAt(double x) const {
  double v = -cost;
  for (const ProfitLossLeg& leg : legs) {
    switch (leg.type) {
      case 'C': v += x > leg.strike ? (x - leg.strike) * leg.quantity : 0; break;
      case 'P': v += x < leg.strike ? (leg.strike - x) * leg.quantity : 0; break;
      case 'U': v += x * leg.quantity; break;
      default: return std::numeric_limits<double>::quiet_NaN();
    }
  }
  return v;
}

// Legs are compared by position, so the same legs in another order count as different. Price is
// compared exactly, the other numbers within the tolerance.
bool OptionProfitLoss::Differs(const OptionProfitLoss& o) const {
  if (legs.size() != o.legs.size()) return true;
  for (size_t i = 0; i < legs.size(); ++i) {
    if (legs[i].type != o.legs[i].type) return true;
    if (!Within(legs[i].strike, o.legs[i].strike) || !Within(legs[i].quantity, o.legs[i].quantity)) return true;
  }
  if (!Within(cost, o.cost)) return true;
  return !(price == o.price);
}

void RoundAxisEnds(double xlo, double xhi, double dx, double& xmin, double& xmax) {
  const double e = std::pow(10.0, std::floor(std::log10(dx)));
  const double r = dx / e;
  // Rounds the margin up to a step of 2, 2.5, 5 or 10 times a power of ten; the small excess in
  // the limits absorbs rounding in the quotient. For dx = 0.3075 the step is 0.5, so 48 to 50.05
  // becomes 47.5 to 50.5. dx must be above zero for the logarithm.
  const double unit = r < 2.00000001 ? 2 : r < 2.50000001 ? 2.5 : r < 5.00000001 ? 5 : 10;
  const double step = unit * e;
  // Mend: whole quotients in 64 bits. In 32 bits a price axis far from zero over a tiny range
  // overflows the quotient and draws its ends at nonsense prices.
  xmin = static_cast<double>(static_cast<int64_t>(std::floor((xlo - dx) / step))) * step;
  xmax = static_cast<double>(static_cast<int64_t>(std::ceil((xhi + dx) / step))) * step;
}

// On an early return the points are empty and the four range outputs keep the caller's values;
// they also stay untouched when the curve is flat.
void OptionProfitLoss::BuildCurve(std::vector<Point>& points, double& xmin, double& xmax, double& ymax,
                                  double& ymin) const {
  points.clear();
  std::set<double, FuzzyLess> keys;
  for (const ProfitLossLeg& leg : legs)
    if (leg.type != 'U') Insert(keys, leg.strike);

  std::optional<double> priceKey;
  if (price == 0) {
    if (keys.empty()) return;
  } else if (keys.empty()) {
    if (legs.empty()) return;
    // With stock legs only there is no strike, so the current price serves as the anchor for the
    // probes.
    if (Insert(keys, price)) priceKey = price;
  }

  const double lo = *keys.begin(), hi = *keys.rbegin();
  // The probes lie 0.1% of the middle price outside the outer strikes, just far enough to measure
  // the slope there.
  const double m = (lo + hi) * 0.5 * 0.001;
  const double left = lo - m, right = hi + m;
  std::optional<double> tempLeft, tempRight;

  const double vL = ValueAt(left), vlo = ValueAt(lo);
  bool placed = false;
  if (vlo - kPriceTolerance > vL || vL > vlo + kPriceTolerance) {
    // Extends the outer segment to its zero. For a put with strike 50, quantity 100 and cost 200:
    // left is 49.95, vL is -195, vlo is -200, so s = 48, the break-even price.
    const double s = (lo - left) * vL / (vL - vlo) + left;
    if (s < lo) {
      Insert(keys, s);
      placed = true;
    }
  }
  // Remembered only if the key was new, so the later erase cannot take out a strike.
  if (!placed && Insert(keys, left)) tempLeft = left;

  const double vhi = ValueAt(hi), vH = ValueAt(right);
  placed = false;
  if (vhi - kPriceTolerance > vH || vH > vhi + kPriceTolerance) {
    const double s = (hi - right) * vH / (vH - vhi) + right;
    if (s > hi) {
      Insert(keys, s);
      placed = true;
    }
  }
  if (!placed && Insert(keys, right)) tempRight = right;

  // The anchor price has done its work once other keys exist; it is no bend of the curve.
  if (priceKey && std::isfinite(*priceKey) && keys.size() > 1) keys.erase(*priceKey);

  std::map<double, double, FuzzyLess> curve;
  for (double x : keys) curve.emplace(x, ValueAt(x));
  // Mend: an unknown leg type makes every value NaN; such points gave the diagram's layout
  // ranges it cannot place (an axis from NaN to NaN). No curve is made instead.
  for (const auto& [x, y] : curve)
    if (!std::isfinite(x) || !std::isfinite(y)) return;

  double xlo = DBL_MAX, xhi = -DBL_MAX, ylo = DBL_MAX, yhi = -DBL_MAX;
  for (const auto& [x, y] : curve) {
    xlo = std::min(xlo, x);
    xhi = std::max(xhi, x);
    ylo = std::min(ylo, y);
    yhi = std::max(yhi, y);
  }
  const bool extents = xlo != DBL_MAX && xhi != -DBL_MAX && ylo != DBL_MAX && yhi != -DBL_MAX;
  // The probes are dropped only when axis ends will replace them. On a flat curve they stay, so
  // there is still a line to draw.
  if (extents && xlo != xhi && ylo != yhi) {
    if (tempLeft && std::isfinite(*tempLeft)) curve.erase(*tempLeft);
    if (tempRight && std::isfinite(*tempRight)) curve.erase(*tempRight);
    const double dx = (xhi - xlo) * 0.15;
    const double top = std::max(0.0, yhi), bottom = std::min(0.0, ylo);
    const double dy = (top - bottom) * 0.15;
    RoundAxisEnds(xlo, xhi, dx, xmin, xmax);
    ymax = top + dy;
    ymin = bottom - dy;
    const double a = ValueAt(xmin), b = ValueAt(xmax);
    // The rounded ends lie beyond the sampled points, so the value there can exceed the margin and
    // has to widen the range.
    ymax = std::max({ymax, a, b});
    ymin = std::min({ymin, a, b});
    curve.emplace(xmin, a);
    curve.emplace(xmax, b);
  }

  std::vector<Point> crossings;
  for (auto p = curve.begin(), q = std::next(p); p != curve.end() && q != curve.end(); ++p, ++q) {
    const double py = p->second, qy = q->second;
    // Strict on both sides: a point already on zero needs no extra crossing.
    if ((py < 0 && 0 < qy) || (py > 0 && 0 > qy)) {
      const double z = (q->first - p->first) * py / (py - qy) + p->first;
      crossings.emplace_back(z, ValueAt(z));
    }
  }
  // Added after the walk, since a new point between p and q would put the two iterators out of
  // step.
  for (const Point& c : crossings) curve.emplace(c.first, c.second);
  points.assign(curve.begin(), curve.end());
}

}  // namespace nboptions
