#pragma once
// Inside bid/ask cells: one cell split into two halves, each drawn by its own slot.
#include <cstdint>
#include <string>
#include <utility>

#include "ui/grid/CellData.h"

namespace nbui::grid {

namespace InsideCellDetail {

template <class T>
class InsideCell : public CellDataAtomic<std::pair<T, T>> {
 public:
  explicit InsideCell(std::pair<T, T> v) : CellDataAtomic<std::pair<T, T>>(v) {}

  // The left half gets the first value, the right half the second; a half with a fixed
  // colour (mode 2 or 4) draws in it.
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override {
    const int32_t mid = rect.left + (rect.right - rect.left) / 2;
    const COLORREF text = ctx.textColor;
    ctx.textColor = HalfColour(ctx, 0, text);
    DrawFirst(ctx, plat::RECT{rect.left, rect.top, mid, rect.bottom}, this->value.first);
    ctx.textColor = HalfColour(ctx, 1, text);
    DrawSecond(ctx, plat::RECT{mid, rect.top, rect.right, rect.bottom}, this->value.second);
    ctx.textColor = text;
  }
  void SetHalfColor(int half, int32_t mode, uint32_t color) {
    halfMode[half] = mode;
    halfColor[half] = color;
  }
  COLORREF HalfColour(const CellDrawContext& ctx, int half, COLORREF text) const {
    return halfMode[half] == 2 || halfMode[half] == 4 ? ctx.Resolve(halfColor[half]) : text;
  }

  int32_t halfMode[2] = {0, 0};
  uint32_t halfColor[2] = {GridColor::kDefault, GridColor::kDefault};
  virtual void DrawFirst(CellDrawContext& ctx, const plat::RECT& rect, T value) const = 0;
  virtual void DrawSecond(CellDrawContext& ctx, const plat::RECT& rect, T value) const = 0;
};

}  // namespace InsideCellDetail

class InsidePriceCell : public InsideCellDetail::InsideCell<double>,
                        public nbcommon::nb_adt::algebra_case<CellData, InsidePriceCell> {
 public:
  InsidePriceCell(std::pair<double, double> prices, int32_t minDecimals, int32_t maxDecimals)
      : InsideCell<double>(prices), minDecimals(minDecimals), maxDecimals(maxDecimals) {}
  // By the sum of bid and ask; 0 against a cell of another value type.
  int Compare(const CellData& other) const override;
  std::string GetText() const override;
  void DrawFirst(CellDrawContext& ctx, const plat::RECT& rect, double price) const override;
  void DrawSecond(CellDrawContext& ctx, const plat::RECT& rect, double price) const override;
  int32_t minDecimals;
  int32_t maxDecimals;
};

class InsideSizeCell : public InsideCellDetail::InsideCell<int32_t>,
                       public nbcommon::nb_adt::algebra_case<CellData, InsideSizeCell> {
 public:
  explicit InsideSizeCell(std::pair<int32_t, int32_t> sizes) : InsideCell<int32_t>(sizes) {}
  InsideSizeCell(int32_t bidSize, int32_t askSize) : InsideCell<int32_t>({bidSize, askSize}) {}
  // By the sum of the two sizes; 0 against a cell of another value type.
  int Compare(const CellData& other) const override;
  std::string GetText() const override;
  // An "x" centred in the cell, the bid size right-aligned left of it and the ask size
  // left-aligned right of it, 12 points apart from the centre.
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  void DrawFirst(CellDrawContext& ctx, const plat::RECT& rect, int32_t size) const override;
  void DrawSecond(CellDrawContext& ctx, const plat::RECT& rect, int32_t size) const override;
};

}  // namespace nbui::grid
