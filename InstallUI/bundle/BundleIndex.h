// The list a bundle carries beside its compressed package folder: every file's path, size and
// SHA-256, and the size and SHA-256 of the compressed stream itself. The starter reads it from
// its own resources, so it is untrusted bytes: parsed with bounds and budgets. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Budgets a list must keep; the writer refuses a package beyond them too.
constexpr size_t BUNDLE_MAX_FILES = 4096;
constexpr size_t BUNDLE_MAX_PATH = 200;                       // characters of a relative path
constexpr uint64_t BUNDLE_MAX_TOTAL = 1ull << 30;             // bytes of all files together
constexpr size_t BUNDLE_MAX_TITLE = 63;                       // characters of the product's name

struct CBundleFile {
  std::wstring path;  // relative to the package folder, backslashes, e.g. L"Skin\\main.ico"
  uint64_t size = 0;
  uint8_t sha256[32] = {};
};

struct CBundleIndex {
  std::wstring title;  // shown in the starter's messages
  uint64_t payloadSize = 0;
  uint8_t payloadSha256[32] = {};
  std::vector<CBundleFile> files;  // in the order of the compressed stream

  uint64_t TotalSize() const;
};

// Whether `path` is a plain relative path below a folder: no drive, no root, no empty, "." or
// ".." part, no character a file name cannot hold, at most BUNDLE_MAX_PATH characters.
bool IsSafeBundlePath(const std::wstring& path);

std::vector<uint8_t> WriteBundleIndex(const CBundleIndex& index);

// False for anything but a whole, well-formed list within the budgets: a wrong mark, a record
// cut short, bytes after the last record, an unsafe or repeated path (in any case), sizes
// beyond the budgets.
bool ParseBundleIndex(const uint8_t* data, size_t size, CBundleIndex& index);

// The program the starter runs, in the package folder's top.
constexpr const wchar_t* BUNDLE_PROGRAM = L"Application.exe";
