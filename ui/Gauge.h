#pragma once
#include "SelfDrawn.h"

#include <functional>

namespace kelvra::ui {

// A horizontal fill bar in a lowered bevel, with its value written across it.
class Gauge : public SelfDrawn {
  public:
    void Create(const Place& place, int minValue, int maxValue, COLORREF fill);
    // Clamped to the range.
    void SetValue(int value);
    int Value() const { return value_; }
    std::function<void()> OnMouseMove;

  private:
    void Paint(HDC dc) override;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    int min_ = 0, max_ = 100, value_ = 0;
    COLORREF fill_ = 0;
};

} // namespace kelvra::ui
