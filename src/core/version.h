#pragma once

namespace velmo {
inline constexpr const char* kVersion = "1.0.65";
}
