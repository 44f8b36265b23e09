// The folder browser the install options page opens, driven as a user drives it.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include "Driving.h"

namespace drive {

namespace {

BOOL CALLBACK TakeTreeView(HWND child, LPARAM out) {
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  if (std::wstring(name) != WC_TREEVIEWW) return TRUE;
  *reinterpret_cast<HWND*>(out) = child;
  return FALSE;
}

// The folder tree of the browser `browser`.
HWND FolderTree(HWND browser) {
  HWND found = nullptr;
  ::EnumChildWindows(browser, &TakeTreeView, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

// The browser's tree is in the program's process: the path it should select is written there
// first, and the selected item is read back from there until it is the folder asked for (the
// browser may still be filling its tree when the first request comes).
std::string ChooseFolder(DWORD pid, HWND main, HWND link, const std::wstring& folder) {
  ClickOn(link);
  HWND browser = nullptr;
  if (!WaitFor([&] { return (browser = WindowWith(pid, main, IDOK)) != nullptr; }, 5000)) return "no folder browser";
  if (!WaitForPaint(browser)) return "the folder browser is not painted";
  HWND tree = FolderTree(browser);
  if (!tree) return "no folder tree";
  fw::CHandle process(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
  if (!process) return "the program's process cannot be opened";
  constexpr int kTextCapacity = 260;
  const SIZE_T pathBytes = (folder.size() + 1) * sizeof(wchar_t);
  const SIZE_T bytes = pathBytes + sizeof(TVITEMW) + kTextCapacity * sizeof(wchar_t) + 16;
  auto* remote =
      static_cast<char*>(::VirtualAllocEx(process.Get(), nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) return "no memory in the program's process";
  char* remoteItem = remote + ((pathBytes + 15) & ~SIZE_T(15));
  char* remoteText = remoteItem + sizeof(TVITEMW);
  auto selected = [&]() -> std::wstring {
    const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return L"";
    TVITEMW request{};
    request.mask = TVIF_TEXT;
    request.hItem = item;
    request.pszText = reinterpret_cast<wchar_t*>(remoteText);
    request.cchTextMax = kTextCapacity;
    wchar_t text[kTextCapacity] = {};
    if (!::WriteProcessMemory(process.Get(), remoteItem, &request, sizeof(request), nullptr) ||
        !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remoteItem)) ||
        !::ReadProcessMemory(process.Get(), remoteText, text, sizeof(text) - sizeof(wchar_t), nullptr))
      return L"";
    return text;
  };
  std::string failure;
  if (::WriteProcessMemory(process.Get(), remote, folder.c_str(), pathBytes, nullptr)) {
    const std::wstring leaf = folder.substr(folder.find_last_of(L'\\') + 1);
    bool chosen = false;
    for (int attempt = 0; attempt < 10 && !chosen; ++attempt) {
      ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote));
      chosen = WaitFor([&] { return selected() == leaf; }, 1000);
    }
    if (!chosen) failure = "the browser does not select " + Utf8(folder) + " but " + Utf8(selected());
  } else {
    failure = "the path cannot be written into the program's process";
  }
  ClickOn(::GetDlgItem(browser, IDOK));
  if (!WaitFor([&] { return !::IsWindow(browser) || !::IsWindowVisible(browser); }, 5000) && failure.empty())
    failure = "the folder browser stays open";
  ::VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
  return failure;
}

}  // namespace drive
