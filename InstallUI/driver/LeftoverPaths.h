// Which folders the clean-up after a removal may delete. Platform-free.
#pragma once

#include <string>

namespace leftovers {

// The text after the path's last backslash equals `name` exactly (case-sensitive); false for
// an empty path, or when the last backslash is missing, first or last.
bool LastComponentIs(const std::wstring& path, const std::wstring& name);

// The part of `dir` before its last backslash; empty when there is none or it is the first
// character.
std::wstring ParentOf(const std::wstring& dir);

// The deletion is for good, so only a plain absolute folder below a drive root or a share
// qualifies: "X:\a[\b...]" or "\\server\share\a[\b...]", no empty, "." or ".." components,
// no wildcards and no forward slashes.
bool IsDeletableFolder(const std::wstring& path);

}  // namespace leftovers
