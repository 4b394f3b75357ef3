#pragma once
// Leak checks by the process's private bytes. GetGuiResources answers 0 under Wine, so
// GDI objects cannot be counted there; every leaked bitmap, DC or GDI+ object still
// costs the process memory of its own, on Windows and under Wine alike.
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <limits>

namespace wintest {

// The commit charge: Windows gives it as PagefileUsage and PrivateUsage alike, Wine 8
// fills PagefileUsage alone (from the process's anonymous resident pages).
inline int64_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return 0;
  return int64_t(c.PagefileUsage);
}

// The growth between two readings. Both must be real: a system that reports nothing, at
// either reading, gives the largest growth, so that a leak check fails rather than
// compares 0 with 0 or with a negative growth.
inline int64_t Growth(int64_t before, int64_t after) {
  if (before <= 0 || after <= 0) return std::numeric_limits<int64_t>::max();
  return after - before;
}

// Growth of the private bytes over `rounds` calls of `round`, after `warmUp` calls that
// make what is made once and kept (caches, heaps grown to their working size).
template <typename F>
int64_t PrivateBytesGrowth(int warmUp, int rounds, F round) {
  for (int i = 0; i < warmUp; ++i) round(i);
  const int64_t before = PrivateBytes();
  for (int i = 0; i < rounds; ++i) round(warmUp + i);
  return Growth(before, PrivateBytes());
}

}  // namespace wintest
