// Where a bundle keeps its package: two resources of the data type, the list and the stream.
#pragma once

constexpr int BUNDLE_RESOURCE_TYPE = 10;  // RT_RCDATA
constexpr int BUNDLE_INDEX_ID = 1;
constexpr int BUNDLE_PAYLOAD_ID = 2;
