// What sets the system the program runs on apart, for the platform-free
// code that must behave as that system expects.
#ifndef VORMIX_PLATFORM_SYSTEM_H_
#define VORMIX_PLATFORM_SYSTEM_H_

namespace vormix {

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// Standard output and standard error are text streams whose lines end in
// carriage return and line feed.
constexpr bool kCrLfLineEnds = kOnWindows;

// File names follow Windows' rules: some characters and device names are
// refused, and names that differ only in case name one file.
constexpr bool kWindowsFileNames = kOnWindows;

}  // namespace vormix

#endif  // VORMIX_PLATFORM_SYSTEM_H_
