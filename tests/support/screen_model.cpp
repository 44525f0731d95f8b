// A DOS text screen with its cursor, so that tests can read back what the
// console showed, row by row.
#include "support/screen_model.h"

#include <algorithm>

namespace tav::test {
namespace {

constexpr int kTabStop = 8;

}  // namespace

ScreenModel::ScreenModel(int columns) : columns_(columns) { Clear(); }

void ScreenModel::Write(std::string_view bytes) {
  for (char byte : bytes) Put(static_cast<unsigned char>(byte));
}

void ScreenModel::WriteTeletype(std::string_view bytes) {
  for (char byte : bytes) {
    if (byte == '\r') {
      column_ = 1;
    } else if (byte == '\n') {
      int column = std::min(column_, columns_);
      NextRow();
      column_ = column;
    } else {
      Put(static_cast<unsigned char>(byte));
    }
  }
}

void ScreenModel::Home() {
  row_ = 1;
  column_ = 1;
}

const std::string& ScreenModel::Row(int row) const { return rows_.at(row - 1); }

std::string ScreenModel::RowText(int row) const {
  const std::string& text = Row(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void ScreenModel::Put(unsigned char code) {
  switch (code) {
    case 7: ++beeps_; break;
    case 9: Tab(); break;
    case 10:
    case 13: NextRow(); break;
    case 11: Home(); break;
    case 12:
      Clear();
      Home();
      break;
    // A cursor move from past the last column acts from the last column,
    // as on a terminal whose wrap waits for the next character.
    case 28:
      column_ = std::min(column_, columns_);
      if (column_ < columns_) ++column_;
      break;
    case 29: column_ = std::clamp(std::min(column_, columns_) - 1, 1, columns_); break;
    case 30:
      column_ = std::min(column_, columns_);
      row_ = std::max(row_ - 1, 1);
      break;
    case 31:
      column_ = std::min(column_, columns_);
      row_ = std::min(row_ + 1, kRows);
      break;
    default: Show(code);
  }
}

void ScreenModel::Show(unsigned char glyph) {
  if (PastLastColumn()) NextRow();
  rows_[row_ - 1][column_ - 1] = static_cast<char>(glyph);
  ++column_;
}

void ScreenModel::Tab() {
  if (PastLastColumn()) NextRow();
  int next_stop = ((column_ - 1) / kTabStop + 1) * kTabStop + 1;
  column_ = std::min(next_stop, columns_ + 1);
}

void ScreenModel::NextRow() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  rows_.erase(rows_.begin());
  rows_.emplace_back(columns_, ' ');
}

void ScreenModel::Clear() { rows_.assign(kRows, std::string(columns_, ' ')); }

}  // namespace tav::test
