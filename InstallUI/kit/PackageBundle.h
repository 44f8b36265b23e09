// The one-file bundle of a package: the starter (BundleStarter.exe, beside the checker) with the
// package folder compressed into its resources, the package's icon, and a version record with
// the package's company and product names.
#pragma once

#include <string>

#include "kit/PackageFindings.h"

// Writes the bundle of `folder` (ending in a backslash) to `output`, after the checks have found
// no error in it. False, with a finding saying why, when it cannot.
bool BundlePackage(const std::wstring& folder, const std::wstring& output, CFindings& findings);
