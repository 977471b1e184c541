// Calendar times and spans: current time and formatting.
#include "platform/core/datetime.h"

#include <cstdio>
#include <ctime>
#include <string>

// Takes the current time from the system clock in whole seconds and turns stored second counts
// into text, a point in time through the local time zone and a span by plain division.
CTime CTime::GetCurrentTime() { return CTime(static_cast<std::int64_t>(std::time(nullptr))); }

CString CTime::Format(const char* format) const {
  std::time_t t = static_cast<std::time_t>(m_time);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return CString();
  char buffer[256];
  std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  // strftime returns 0 when the text does not fit the buffer, so the result is then empty and the
  // buffer's contents are not used.
  return CString(std::string(buffer, n).c_str());
}

CString CTimeSpan::Format(const char* format) const {
  std::int64_t s = m_seconds;
  std::string out;
  char buffer[32];
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%' || p[1] == '\0') {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      // Days take whatever the smaller units leave over: 90061 seconds give 1 day and 01 for each
      // of hours, minutes and seconds.
      case 'D': std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(s / 86400)); break;
      case 'H': std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>((s / 3600) % 24)); break;
      case 'M': std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>((s / 60) % 60)); break;
      case 'S': std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(s % 60)); break;
      case '%': buffer[0] = '%'; buffer[1] = '\0'; break;
      default: buffer[0] = '%'; buffer[1] = *p; buffer[2] = '\0'; break;
    }
    out += buffer;
  }
  return CString(out.c_str());
}
