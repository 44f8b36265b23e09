// The switches of an unattended run (/quiet, /passive, /dir=, /log=, /norestart), read only when
// the package's settings turn them on. Platform-free.
#pragma once

#include <string>
#include <vector>

struct UnattendedOptions {
  bool quiet = false;      // no window at all
  bool passive = false;    // the progress page only, and the end by itself
  bool norestart = false;  // accepted for other installers' command lines; changes nothing
  bool hasDir = false;
  std::wstring dir;        // the folder the company and product folders go under
  bool hasLog = false;
  std::wstring log;        // the run log's file
  std::vector<std::wstring> unknown;  // arguments that are none of the above (kept for the log)

  // The run goes without questions: /quiet or /passive.
  bool Unattended() const { return quiet || passive; }
};

// The setting unattended_switches: exactly "1" turns the switches on.
bool UnattendedSwitchesOn(const std::wstring& settingValue);

// Reads the switches from `args` (args[0] is the program path, never a switch). A switch starts
// with '/' or '-' and is matched without regard to case, anywhere on the line; a later /dir= or
// /log= replaces an earlier one. "-i" and "-u" are the run mode's, not listed as unknown.
UnattendedOptions ParseUnattendedSwitches(const std::vector<std::wstring>& args);
