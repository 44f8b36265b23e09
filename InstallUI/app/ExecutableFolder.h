// The executable's folder from its module path. Platform-free.
#pragma once

#include <functional>
#include <string>

// Runs `query(buffer, capacity)` with ever larger buffers until the text fits. `query` follows
// the module-path contract: it returns the number of characters written without the terminator,
// `capacity` when the text was cut, 0 on failure. Empty on failure or beyond 32767 characters,
// the longest path the system has.
std::wstring QueryGrowingText(const std::function<unsigned long(wchar_t*, unsigned long)>& query);

// "C:\dir\app.exe" -> "C:\dir\" (the backslash stays). Only an absolute path names a folder: a
// drive and a backslash, or a UNC or device path ("\\server\share\...", "\\?\..."). Anything
// else (a relative path, a bare name, an empty text) gives an empty folder.
std::wstring ExecutableFolder(const std::wstring& modulePath);
