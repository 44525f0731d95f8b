// A calendar time of minutes, as a file's modification time is told to a
// listing, for the tests of what shows it.
#pragma once

#include <ctime>

namespace tav::test {

inline std::tm CalendarTime(int year, int month, int day, int hour, int minute) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  return time;
}

}  // namespace tav::test
