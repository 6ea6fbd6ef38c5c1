// Dates and times as the launcher writes them: the date as YYYYMMDD, the
// time of day as HH:MM:SS (24-hour clock), and both with a blank between, as
// the history line and the program file's stamps show them.
#pragma once

#include <string>

#include "mervid/platform/local_time.h"

namespace mervid::launcher {

std::string date_digits(const platform::LocalDateTime& when);
std::string time_of_day(const platform::LocalDateTime& when);
std::string date_and_time(const platform::LocalDateTime& when);

}  // namespace mervid::launcher
