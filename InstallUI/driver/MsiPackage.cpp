/*
 * Reads installer databases and asks the installer service about products. Each msi.dll function
 * is looked up by name through Msi at the call, so a function that cannot be had gives an empty,
 * false or NOT_ASKED answer. Handles live in CMsiHandle objects, each closed when it leaves scope.
 * Databases are opened read-only, and the readers query the Property and Directory tables.
 */
#include "driver/MsiPackage.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include "framework/SystemLibrary.h"

namespace {

using MsiOpenDatabaseFn = UINT(WINAPI*)(LPCWSTR, LPCWSTR, MSIHANDLE*);
using MsiDatabaseOpenViewFn = UINT(WINAPI*)(MSIHANDLE, LPCWSTR, MSIHANDLE*);
using MsiViewExecuteFn = UINT(WINAPI*)(MSIHANDLE, MSIHANDLE);
using MsiViewFetchFn = UINT(WINAPI*)(MSIHANDLE, MSIHANDLE*);
using MsiRecordGetStringFn = UINT(WINAPI*)(MSIHANDLE, UINT, LPWSTR, DWORD*);
using MsiCloseHandleFn = UINT(WINAPI*)(MSIHANDLE);
using MsiQueryProductStateFn = INSTALLSTATE(WINAPI*)(LPCWSTR);
using MsiCreateRecordFn = MSIHANDLE(WINAPI*)(UINT);
using MsiRecordSetStringFn = UINT(WINAPI*)(MSIHANDLE, UINT, LPCWSTR);

// A null result means the function could not be had, and every caller checks for it before
// calling.
template <typename F>
F Msi(const char* name) {
  return fw::SystemFunction<F>(L"msi.dll", name);
}

// One installer handle, closed with the service's own close.
class CMsiHandle {
 public:
  CMsiHandle() = default;
  CMsiHandle(const CMsiHandle&) = delete;
  CMsiHandle& operator=(const CMsiHandle&) = delete;
  ~CMsiHandle() {
    // The close function is looked up once, at the first destruction, and kept for every handle
    // after it.
    static const auto close = Msi<MsiCloseHandleFn>("MsiCloseHandle");
    // A zero handle was never received, so there is nothing to close.
    if (m_handle && close) close(m_handle);
  }
  MSIHANDLE* Receive() { return &m_handle; }
  MSIHANDLE Get() const { return m_handle; }

 private:
  MSIHANDLE m_handle = 0;
};

}  // namespace

std::wstring ReadMsiProductCode(const std::wstring& path, std::wstring& problem) {
  const auto open = Msi<MsiOpenDatabaseFn>("MsiOpenDatabaseW");
  const auto openView = Msi<MsiDatabaseOpenViewFn>("MsiDatabaseOpenViewW");
  const auto execute = Msi<MsiViewExecuteFn>("MsiViewExecute");
  const auto fetch = Msi<MsiViewFetchFn>("MsiViewFetch");
  const auto getString = Msi<MsiRecordGetStringFn>("MsiRecordGetStringW");
  if (!open || !openView || !execute || !fetch || !getString) {
    problem = L"the installer service (msi.dll) is not available";
    return L"";
  }
  // These are destroyed in reverse order, so the record and the view are closed before the
  // database they came from.
  CMsiHandle database, view, record;
  UINT status = open(path.c_str(), MSIDBOPEN_READONLY, database.Receive());
  if (status != ERROR_SUCCESS) {
    problem = L"does not open as an installer database (error " + std::to_wstring(status) + L")";
    return L"";
  }
  status = openView(database.Get(), L"SELECT `Value` FROM `Property` WHERE `Property`='ProductCode'", view.Receive());
  if (status == ERROR_SUCCESS) status = execute(view.Get(), 0);
  if (status == ERROR_SUCCESS) status = fetch(view.Get(), record.Receive());
  if (status != ERROR_SUCCESS) {
    problem = L"has no ProductCode property";
    return L"";
  }
  // A product code is a GUID in braces: 38 characters.
  wchar_t code[64] = {};
  DWORD length = 64;
  // The length goes in as the buffer's size in characters. It comes back as the number of
  // characters written, without the terminator, so a braced GUID gives 38. An empty value, or a
  // value too long for the buffer, counts as unreadable.
  if (getString(record.Get(), 1, code, &length) != ERROR_SUCCESS || length == 0 || length >= 64) {
    problem = L"has no readable ProductCode";
    return L"";
  }
  return std::wstring(code, length);
}

MsiProductState QueryMsiProduct(const std::wstring& productCode) {
  const auto query = Msi<MsiQueryProductStateFn>("MsiQueryProductStateW");
  // An empty code is never passed to the service and yields NOT_ASKED, just like a missing
  // function.
  if (!query || productCode.empty()) return MsiProductState::NOT_ASKED;
  const INSTALLSTATE state = query(productCode.c_str());
  if (state == INSTALLSTATE_INVALIDARG || state == INSTALLSTATE_BADCONFIG) return MsiProductState::NOT_ASKED;
  // INSTALLSTATE_UNKNOWN means the service does not know the product. Every other state left here,
  // advertised or absent included, counts as installed.
  return state == INSTALLSTATE_UNKNOWN ? MsiProductState::UNKNOWN_TO_SERVICE : MsiProductState::INSTALLED;
}

bool MsiHasDirectoryOrProperty(const std::wstring& path, const std::wstring& name) {
  const auto open = Msi<MsiOpenDatabaseFn>("MsiOpenDatabaseW");
  const auto openView = Msi<MsiDatabaseOpenViewFn>("MsiDatabaseOpenViewW");
  const auto execute = Msi<MsiViewExecuteFn>("MsiViewExecute");
  const auto fetch = Msi<MsiViewFetchFn>("MsiViewFetch");
  const auto createRecord = Msi<MsiCreateRecordFn>("MsiCreateRecord");
  const auto setString = Msi<MsiRecordSetStringFn>("MsiRecordSetStringW");
  if (!open || !openView || !execute || !fetch || !createRecord || !setString) return false;
  CMsiHandle database;
  if (open(path.c_str(), MSIDBOPEN_READONLY, database.Receive()) != ERROR_SUCCESS) return false;
  // The name as a parameter of the query, never as part of its text.
  auto hasRow = [&](const wchar_t* query) {
    CMsiHandle view, parameter, row;
    // Each call opens its own view and parameter record, and these are closed when the call
    // returns. The database stays open for both queries.
    if (openView(database.Get(), query, view.Receive()) != ERROR_SUCCESS) return false;
    *parameter.Receive() = createRecord(1);
    if (!parameter.Get() || setString(parameter.Get(), 1, name.c_str()) != ERROR_SUCCESS) return false;
    if (execute(view.Get(), parameter.Get()) != ERROR_SUCCESS) return false;
    return fetch(view.Get(), row.Receive()) == ERROR_SUCCESS;
  };
  // The Directory table is asked first. Any failure reads as false, just like finding no row, so
  // an unreadable package and a missing name look alike.
  return hasRow(L"SELECT `Directory` FROM `Directory` WHERE `Directory` = ?") ||
         hasRow(L"SELECT `Property` FROM `Property` WHERE `Property` = ?");
}
