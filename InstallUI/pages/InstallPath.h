// The installation directory made of a chosen folder, the company and the product.
// Platform-free.
#pragma once

#include <cstddef>
#include <string>

// "<chosen>\<company>\<product>" into `result`. A chosen folder that already ends in a backslash
// (a drive root such as "D:\") gets no second one; every other folder is taken as it is. False,
// with `result` untouched, when the directory would not fit a path buffer of `capacity`
// characters (its terminator included): a cut path is never used.
bool ComposeInstallDir(const std::wstring& chosen, const std::wstring& company, const std::wstring& product,
                       std::size_t capacity, std::wstring& result);
