#pragma once

struct Console;

namespace platform {

// Waits for the user to acknowledge the end of the run, so a console window
// opened by a double click stays readable. At the end of input it returns at once.
void pause(const Console& console);

} // namespace platform
