// What the Windows files of the platform layer share: text in UTF-16,
// error numbers and file identities. Included by windows_*.cc alone.
#ifndef VORMIX_PLATFORM_WINDOWS_SUPPORT_H_
#define VORMIX_PLATFORM_WINDOWS_SUPPORT_H_

#include <windows.h>

#include <ctime>
#include <string>

#include "platform/file_identity.h"

namespace vormix {

// UTF-8 text as UTF-16, and back.
std::wstring Widen(const char* text);
std::string Narrow(const wchar_t* text);

// The C library's error number for a Windows error code, as the C library
// itself maps them: ENOENT for a missing file or path, EACCES for a refusal
// or a file in use, EEXIST for a name that is there, EPIPE for a pipe whose
// reader has gone; EIO for any other.
int ErrorNumberOf(DWORD error);

// The volume serial number and file index of the open file h; unknown
// when the system cannot tell them.
FileIdentity IdentityOf(HANDLE h);

// A time in seconds from 1970 as a Windows file time, and back.
FILETIME FileTimeOf(time_t seconds);
time_t TimeOf(const FILETIME& time);

// True when path names a directory (through links, as an open would).
bool IsDirectory(const std::wstring& path);

}  // namespace vormix

#endif  // VORMIX_PLATFORM_WINDOWS_SUPPORT_H_
