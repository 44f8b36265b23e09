// Whether a supported adapter is plugged in: the hardware-ID list of HWID.ini against the
// instance IDs of the devices present, of every class.
#pragma once

#include <string>
#include <vector>

class CAdapterCheck {
 public:
  // Reads the list (LoadHardwareIds).
  CAdapterCheck();

  // Setting\HWID.ini under the executable's folder, else HWID.ini beside it; the list stays
  // empty when neither exists or the file cannot be read.
  void LoadHardwareIds();
  // The same for a program at `modulePath` (the executable's full path).
  void LoadHardwareIdsFor(const std::wstring& modulePath);
  // Sets m_bFound: whether a present device's instance ID contains a listed ID.
  void ScanDevices();

  std::vector<std::wstring> m_hardwareIds;
  bool m_bFound = false;
  // For the run log: the list file read, how many devices the last scan looked at, and the
  // listed ID and the device that matched.
  std::wstring m_strListFile;
  int m_nDevicesScanned = 0;
  std::wstring m_strMatchedId;
  std::wstring m_strMatchedDevice;
};

// The instance IDs of the present devices of every class, in the system's order.
std::vector<std::wstring> ListPresentDeviceInstanceIds();
