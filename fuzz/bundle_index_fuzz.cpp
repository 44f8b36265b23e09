// The list of files a bundle carries is read by the starter from its own resources, bytes anyone
// may have changed: every list accepted is within the budgets, names only safe relative paths,
// and writes back to the very bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bundle/BundleIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CBundleIndex index;
  if (!ParseBundleIndex(data, size, index)) return 0;
  if (index.files.empty() || index.files.size() > BUNDLE_MAX_FILES || index.TotalSize() > BUNDLE_MAX_TOTAL) abort();
  for (const CBundleFile& file : index.files)
    if (!IsSafeBundlePath(file.path)) abort();
  const std::vector<uint8_t> again = WriteBundleIndex(index);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) abort();
  return 0;
}
