#include "platform/pause.h"

#include "app/console.h"

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <string>

namespace platform {

void pause(const Console& console) {
#ifdef _WIN32
    (void)console;
    std::fflush(nullptr);
    (void)std::system("pause");
#else
    // sh has no "pause": ask for Enter, since a single key needs raw mode.
    console.write("Press Enter to continue . . . ");
    std::string ignored;
    if (!std::getline(console.in, ignored))
        console.line();
#endif
}

} // namespace platform
