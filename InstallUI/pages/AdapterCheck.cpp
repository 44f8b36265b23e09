#include "pages/AdapterCheck.h"

#include <windows.h>
#include <setupapi.h>

#include "framework/Format.h"
#include "app/ApplicationApp.h"
#include "framework/Handles.h"
#include "framework/SystemLibrary.h"
#include "framework/System.h"
#include "pages/HardwareIdList.h"

namespace {

// A list file this large is not a list of adapters; what lies beyond is not read.
constexpr DWORD kListReadLimit = 16u << 20;

// The device functions, bound at the first check: nothing needs the library before a click on
// Install Now, so the start does not load it.
struct CDeviceApi {
  using GetClassDevsFn = HDEVINFO(WINAPI*)(const GUID*, PCWSTR, HWND, DWORD);
  using EnumDeviceInfoFn = BOOL(WINAPI*)(HDEVINFO, DWORD, SP_DEVINFO_DATA*);
  using GetInstanceIdFn = BOOL(WINAPI*)(HDEVINFO, SP_DEVINFO_DATA*, PWSTR, DWORD, DWORD*);
  using DestroyListFn = BOOL(WINAPI*)(HDEVINFO);
  GetClassDevsFn getClassDevs = fw::SystemFunction<GetClassDevsFn>(L"setupapi.dll", "SetupDiGetClassDevsW");
  EnumDeviceInfoFn enumDeviceInfo = fw::SystemFunction<EnumDeviceInfoFn>(L"setupapi.dll", "SetupDiEnumDeviceInfo");
  GetInstanceIdFn getInstanceId = fw::SystemFunction<GetInstanceIdFn>(L"setupapi.dll", "SetupDiGetDeviceInstanceIdW");
  DestroyListFn destroyList = fw::SystemFunction<DestroyListFn>(L"setupapi.dll", "SetupDiDestroyDeviceInfoList");
  bool Complete() const { return getClassDevs && enumDeviceInfo && getInstanceId && destroyList; }
};

const CDeviceApi& DeviceApi() {
  static const CDeviceApi api;
  return api;
}

// A set is only ever made once the library is bound.
struct DeviceInfoSetTraits {
  static HDEVINFO Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HDEVINFO set) { DeviceApi().destroyList(set); }
};
using CDeviceInfoSet = fw::CUniqueHandle<HDEVINFO, DeviceInfoSetTraits>;

// The device's instance ID; empty when it cannot be read.
std::wstring InstanceId(const CDeviceApi& api, HDEVINFO set, SP_DEVINFO_DATA& device) {
  DWORD required = 0;
  if (api.getInstanceId(set, &device, nullptr, 0, &required)) return std::wstring();
  std::vector<wchar_t> block;
  // The size may change between the calls; a few rounds are plenty.
  for (int round = 0; round < 4 && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER && required > 0; ++round) {
    block.assign(required, L'\0');
    if (api.getInstanceId(set, &device, block.data(), required, &required))
      return std::wstring(block.data(), wcsnlen(block.data(), block.size()));
  }
  return std::wstring();
}

// Calls `visit` with each present device's instance ID until it returns false. Without the
// library no device is present.
template <typename Visit>
void ForEachPresentDevice(Visit visit) {
  const CDeviceApi& api = DeviceApi();
  if (!api.Complete()) return;
  const CDeviceInfoSet set(api.getClassDevs(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES));
  if (!set) return;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  for (DWORD index = 0; api.enumDeviceInfo(set.Get(), index, &device); ++index)
    if (!visit(InstanceId(api, set.Get(), device))) break;
}

}  // namespace

CAdapterCheck::CAdapterCheck() { LoadHardwareIds(); }

void CAdapterCheck::LoadHardwareIds() {
  const std::wstring path = OwnModulePath();
  if (!path.empty()) LoadHardwareIdsFor(path);
}

void CAdapterCheck::LoadHardwareIdsFor(const std::wstring& modulePath) {
  m_hardwareIds.clear();
  size_t slash = modulePath.find_last_of(L'\\');
  if (slash == std::wstring::npos) return;
  const std::wstring dir = modulePath.substr(0, slash + 1);
  std::wstring list = dir + L"Setting\\HWID.ini";
  if (!fw::FileExists(list)) {
    list = dir + L"HWID.ini";
    if (!fw::FileExists(list)) return;
  }
  m_strListFile = list;
  std::vector<unsigned char> bytes = fw::ReadFileBounded(list, kListReadLimit);
  m_hardwareIds = ParseHardwareIdList(bytes.data(), bytes.size());
}

void CAdapterCheck::ScanDevices() {
  m_nDevicesScanned = 0;
  ForEachPresentDevice([this](const std::wstring& id) {
    ++m_nDevicesScanned;
    m_bFound = MatchesHardwareId(id, m_hardwareIds);
    if (m_bFound) {
      m_strMatchedDevice = id;
      for (const std::wstring& entry : m_hardwareIds)
        if (!entry.empty() && id.find(entry) != std::wstring::npos) {
          m_strMatchedId = entry;
          break;
        }
    }
    return !m_bFound;
  });
}

std::vector<std::wstring> ListPresentDeviceInstanceIds() {
  std::vector<std::wstring> ids;
  ForEachPresentDevice([&ids](const std::wstring& id) {
    ids.push_back(id);
    return true;
  });
  return ids;
}
