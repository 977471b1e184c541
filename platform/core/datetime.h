// Calendar times and spans in whole seconds since 1 January 1970, as records store them.
#pragma once
#include <cstdint>

#include "platform/core/cstring.h"
#include "platform/core/types.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  explicit CTimeSpan(std::int64_t seconds) : m_seconds(seconds) {}
  std::int64_t GetTotalSeconds() const { return m_seconds; }
  // Hours within a day, minutes and seconds of the span ("%H", "%M", "%S"); days ("%D").
  CString Format(const char* format) const;
  friend bool operator==(const CTimeSpan&, const CTimeSpan&) = default;

 private:
  std::int64_t m_seconds = 0;
};

class CTime {
 public:
  CTime() = default;
  explicit CTime(std::int64_t secondsSince1970) : m_time(secondsSince1970) {}
  static CTime GetCurrentTime();
  std::int64_t GetTime() const { return m_time; }
  // strftime on the local time.
  CString Format(const char* format) const;
  friend CTimeSpan operator-(const CTime& a, const CTime& b) {
    return CTimeSpan(a.m_time - b.m_time);
  }
  friend bool operator==(const CTime&, const CTime&) = default;

 private:
  std::int64_t m_time = 0;
};
