// Every screen of the program, in every language of a package, rendered through the program's
// own dialogs to PNG files, with each text measured against its control.
#pragma once

#include <string>

#include "kit/PackageFindings.h"

// Writes <screen>_<language>.png and contact_sheet_<language>.png into `out` (ending in a
// backslash); adds a warning for each text wider or taller than its control.
void PreviewPackage(const std::wstring& folder, const std::wstring& out, CFindings& findings);
