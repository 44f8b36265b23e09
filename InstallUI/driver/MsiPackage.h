// What the program asks the system's installer service (msi.dll, loaded from the system folder
// when first needed): the product code of a package, and whether a product is still installed.
#pragma once

#include <string>

// The ProductCode property of the installer database at `path`; empty when the file does not
// open as an installer database or has none. `problem` then says why, for the log.
std::wstring ReadMsiProductCode(const std::wstring& path, std::wstring& problem);

// Whether the installer database at `path` has a directory or a property named `name` (the vendor's
// checker: the folder the user chooses reaches the package only through one of them).
bool MsiHasDirectoryOrProperty(const std::wstring& path, const std::wstring& name);

enum class MsiProductState { INSTALLED, UNKNOWN_TO_SERVICE, NOT_ASKED };
// Whether the installer service still knows the product (installed for anyone on this machine).
// NOT_ASKED when the service cannot be asked (no msi.dll, an unreadable code).
MsiProductState QueryMsiProduct(const std::wstring& productCode);
