// The list of supported hardware IDs and its matching against device instance IDs.
// Platform-free: no <windows.h>, so the host tests and the fuzzer build it too.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The entries of an HWID.ini file's bytes: each byte is one character of the same value, a line
// ends at a line feed (a carriage return just before it goes with it), and every non-empty line
// is one entry exactly as written, in file order, duplicates kept. The last line counts without
// a line end too.
std::vector<std::wstring> ParseHardwareIdList(const unsigned char* data, std::size_t size);

// Whether one of the entries occurs in the instance ID as an exact, case-sensitive run of
// characters. An empty instance ID matches nothing.
bool MatchesHardwareId(const std::wstring& instanceId, const std::vector<std::wstring>& entries);
