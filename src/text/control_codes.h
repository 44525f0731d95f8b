// The control codes the console, the keyboard and the channels act on.
#pragma once

namespace tav {

constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kBell = 7;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kHomeCode = 11;      // the console's cursor to row 1, column 1
constexpr unsigned char kFormFeed = 12;      // on the console: clear the screen
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kEndOfFileMark = 26;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kCursorRight = 28;
constexpr unsigned char kCursorLeft = 29;
constexpr unsigned char kCursorUp = 30;
constexpr unsigned char kCursorDown = 31;
constexpr unsigned char kDelete = 127;

}  // namespace tav
