// Whether the session wants the windows on its accessibility bus, and the watch on its
// switch while it does not. Internal to a11y/.
#pragma once

namespace platform::a11y {

// False with NO_AT_BRIDGE=1; true with a bus named outright (AT_SPI_BUS_ADDRESS); else
// true when a session bus is there and its accessibility switch is on (IsEnabled, or
// ScreenReaderEnabled). No bus is started to find out. When the switch is off, the
// connection stays open to watch it.
bool SessionWantsIt();

// The watch: the descriptor to wait on (-1 when not watching), and whether what came on it
// turned the switch on (without waiting; the watch ends then).
int SwitchWatchFd();
bool SwitchTurnedOn();
void StopWatching();

} // namespace platform::a11y
