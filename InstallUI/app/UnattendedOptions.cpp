#include "app/UnattendedOptions.h"

#include <cwchar>
#include <cwctype>

namespace {

std::wstring Lower(const std::wstring& text) {
  std::wstring out = text;
  for (wchar_t& c : out)
    if (c < 128) c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

// The value after "name=". The shell's splitting has already taken the quotes of
// /dir="C:\a b" away; what it leaves of a quote (after a trailing backslash, as in
// /dir="C:\a\") is not part of a path.
std::wstring ValueOf(const std::wstring& arg, std::size_t nameLength) {
  std::wstring value = arg.substr(nameLength);
  while (!value.empty() && value.front() == L'"') value.erase(value.begin());
  while (!value.empty() && value.back() == L'"') value.pop_back();
  return value;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.compare(0, std::wcslen(prefix), prefix) == 0; }

}  // namespace

bool UnattendedSwitchesOn(const std::wstring& settingValue) { return settingValue == L"1"; }

UnattendedOptions ParseUnattendedSwitches(const std::vector<std::wstring>& args) {
  UnattendedOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    if (arg.size() < 2 || (arg[0] != L'/' && arg[0] != L'-')) {
      options.unknown.push_back(arg);
      continue;
    }
    // Compared as "-name": "/quiet" and "-QUIET" alike.
    const std::wstring name = L"-" + Lower(arg.substr(1));
    if (name == L"-quiet") {
      options.quiet = true;
    } else if (name == L"-passive") {
      options.passive = true;
    } else if (name == L"-norestart") {
      options.norestart = true;
    } else if (StartsWith(name, L"-dir=")) {
      options.hasDir = true;
      options.dir = ValueOf(arg, 5);
    } else if (StartsWith(name, L"-log=")) {
      options.hasLog = true;
      options.log = ValueOf(arg, 5);
    } else if (arg != L"-i" && arg != L"-u") {
      options.unknown.push_back(arg);
    }
  }
  return options;
}
