#include "platform/pause.h"

#include "core/console.h"
#include "core/messages.h"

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
    console.write(text(Text::PausePrompt));
    std::string ignored;
    if (!std::getline(console.in, ignored))
        console.line();
#endif
}

} // namespace platform
