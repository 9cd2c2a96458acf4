// Whether the session wants the windows on its accessibility bus. Internal to a11y/.
#pragma once

namespace platform::a11y {

// False with NO_AT_BRIDGE=1; true with a bus named outright (AT_SPI_BUS_ADDRESS); else
// true when a session bus is there and its accessibility switch is on (IsEnabled, or
// ScreenReaderEnabled). No bus is started to find out.
bool SessionWantsIt();

} // namespace platform::a11y
