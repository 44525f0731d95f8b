// What each cell of a terminal's window shows.
#include "platform/linux/console/screen_cells.h"

#include <algorithm>
#include <cstring>

namespace tav {

ScreenCells::ScreenCells(int width, int rows)
    : width_(width), rows_(rows), cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), ' ') {}

void ScreenCells::Put(int row, int column, const char* codes, std::size_t count) {
  std::memcpy(RowStart(row) + column, codes, count);
}

void ScreenCells::PutBlanks(int row, int column, std::size_t count) {
  std::memset(RowStart(row) + column, ' ', count);
}

void ScreenCells::Scroll(std::size_t rows) {
  if (rows >= static_cast<std::size_t>(rows_)) {
    Clear();
    return;
  }
  for (std::size_t i = 0; i < rows; ++i) {
    std::memset(RowStart(1), ' ', static_cast<std::size_t>(width_));
    top_ = (top_ + 1) % static_cast<std::size_t>(rows_);
  }
}

void ScreenCells::Clear() {
  std::fill(cells_.begin(), cells_.end(), ' ');
  top_ = 0;
}

void ScreenCells::Resize(int width, int rows, int dropped) {
  ScreenCells resized(width, rows);
  const auto kept = static_cast<std::size_t>(std::min(width, width_));
  for (int row = 1; row <= rows && row + dropped <= rows_; ++row) {
    std::memcpy(resized.RowStart(row), RowStart(row + dropped), kept);
  }
  *this = std::move(resized);
}

std::string_view ScreenCells::Row(int row) const {
  std::string_view codes(cells_.data() + RowOffset(row), static_cast<std::size_t>(width_));
  const std::size_t end = codes.find_last_not_of(' ');
  return codes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::size_t ScreenCells::RowOffset(int row) const {
  const std::size_t place = (top_ + static_cast<std::size_t>(row - 1)) % static_cast<std::size_t>(rows_);
  return place * static_cast<std::size_t>(width_);
}

}  // namespace tav
