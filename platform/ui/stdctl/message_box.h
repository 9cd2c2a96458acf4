// Message boxes. A box is a modal dialog whose window text is its caption; its text is
// the static control kMessageBoxTextId and its one button is IDOK, which Enter, Space and
// Esc press.
#pragma once

namespace platform::stdctl {

inline constexpr int kMessageBoxTextId = 0xFFFF;
inline constexpr int kMessageBoxIconId = 20;

} // namespace platform::stdctl
