// The resources the build embedded from resources/resources.list.
#pragma once

// Registers them as the program module's resources. Call once at start, before any window
// or resource look-up.
void RegisterBrannockResources();
