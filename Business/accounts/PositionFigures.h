#pragma once
// Arithmetic on buying-power amounts as the position figures use it: component 2 always
// follows as component 0 minus component 3.
#include "Business/orders/BPAmount.h"

namespace nbaccounts {

namespace figures {

// The price that stands for "none" in quotes and position figures.
inline constexpr double kNoPrice = 999999999.0;

inline bool Inside(double price) { return price > 0 && price < kNoPrice; }

// Components 0 and 2 set to x.
inline nborders::BPAmount Set1(double x) {
  nborders::BPAmount a;
  a.c[0] = x;
  a.c[2] = x;
  a.valid = 1;
  return a;
}

inline nborders::BPAmount Plus(const nborders::BPAmount& a, const nborders::BPAmount& b) {
  nborders::BPAmount r;
  r.c[0] = a.c[0] + b.c[0];
  r.c[1] = a.c[1] + b.c[1];
  r.c[3] = a.c[3] + b.c[3];
  r.c[2] = r.c[0] - r.c[3];
  r.valid = a.valid | b.valid;
  return r;
}

inline nborders::BPAmount Minus(const nborders::BPAmount& a, const nborders::BPAmount& b) {
  nborders::BPAmount r;
  r.c[0] = a.c[0] - b.c[0];
  r.c[1] = a.c[1] - b.c[1];
  r.c[3] = a.c[3] - b.c[3];
  r.c[2] = r.c[0] - r.c[3];
  r.valid = a.valid | b.valid;
  return r;
}

// Every component times f.
inline nborders::BPAmount Scaled(const nborders::BPAmount& a, double f) { return a.Scaled(f); }

// The number a column shows: component 0 plus component 1.
inline double Sum(const nborders::BPAmount& a) { return a.c[0] + a.c[1]; }

inline void AddTo(nborders::BPAmount& a, const nborders::BPAmount& b) { a = Plus(a, b); }

}  // namespace figures

}  // namespace nbaccounts
