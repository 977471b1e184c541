// Helpers of the frame, view, camera and light tests: hand-written record bytes and archive round trips.
#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "tests/common/record_bytes.h"

namespace frames_test {

using test_records::Bytes;
using test_records::Load;
using test_records::LoadFailure;
using test_records::Store;

}  // namespace frames_test
