// The licence file's bytes as the text the licence dialog shows. Platform-free.
#pragma once

#include <cstddef>
#include <string>

// More than this is never read of a licence file; what lies beyond is not shown.
constexpr std::size_t kLicenseReadLimit = 4u << 20;

// UTF-16 little-endian without any framing: the bytes two by two, up to the first zero
// character or the end. A byte-order mark stays as the first character; an odd last byte is
// the low half of a last character. Nothing is converted.
std::wstring LicenseTextFromBytes(const unsigned char* data, std::size_t size);
