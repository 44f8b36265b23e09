// The tip text of the notification-area icon. Platform-free.
#pragma once

#include <cstddef>
#include <string>

// The text as it fits a tip field of `capacity` UTF-16 units (its terminator included): whole
// when it fits, otherwise cut before the first unit that does not, and never between the two
// halves of a surrogate pair.
std::wstring FitTrayTip(const std::wstring& text, std::size_t capacity);
