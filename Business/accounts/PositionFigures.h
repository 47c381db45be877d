#pragma once
// Arithmetic on buying-power amounts as the position figures use it: component 2 always
// follows as component 0 minus component 3.
#include "Business/orders/BPAmount.h"

namespace figures {

// The price that stands for "none" in quotes and position figures.
inline constexpr double kNoPrice = 999999999.0;

inline bool Inside(double price) { return price > 0 && price < kNoPrice; }

// Components 0 and 2 set to x.
inline BPAmount Set1(double x) {
  BPAmount a;
  a.c[0] = x;
  a.c[2] = x;
  a.valid = 1;
  return a;
}

inline BPAmount Plus(const BPAmount& a, const BPAmount& b) {
  BPAmount r;
  r.c[0] = a.c[0] + b.c[0];
  r.c[1] = a.c[1] + b.c[1];
  r.c[3] = a.c[3] + b.c[3];
  r.c[2] = r.c[0] - r.c[3];
  r.valid = a.valid | b.valid;
  return r;
}

inline BPAmount Minus(const BPAmount& a, const BPAmount& b) {
  BPAmount r;
  r.c[0] = a.c[0] - b.c[0];
  r.c[1] = a.c[1] - b.c[1];
  r.c[3] = a.c[3] - b.c[3];
  r.c[2] = r.c[0] - r.c[3];
  r.valid = a.valid | b.valid;
  return r;
}

// Every component times f (the figures call this on every repaint: kept inline).
inline BPAmount Scaled(const BPAmount& a, double f) {
  BPAmount r = a;
  r.c[0] *= f;
  r.c[1] *= f;
  r.c[3] *= f;
  r.c[2] = r.c[0] - r.c[3];
  return r;
}

// The number a column shows: component 0 plus component 1.
inline double Sum(const BPAmount& a) { return a.c[0] + a.c[1]; }

inline void AddTo(BPAmount& a, const BPAmount& b) { a = Plus(a, b); }

}  // namespace figures
