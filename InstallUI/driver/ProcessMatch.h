// Which running process is the product's program. Platform-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace processes {

// Same length and equal after upper-casing a to z; every other character must be the same.
bool NameMatches(const std::wstring& wanted, const std::wstring& entryName);

struct Entry {
  std::uint32_t pid;
  std::wstring name;  // the executable's file name, without its path
};

// The id of the first entry that matches `wanted` and is not one of `spared` (the program's
// own process, the engine it started); 0 when there is none.
std::uint32_t FirstMatch(const std::vector<Entry>& entries, const std::wstring& wanted,
                         const std::vector<std::uint32_t>& spared);

}  // namespace processes
