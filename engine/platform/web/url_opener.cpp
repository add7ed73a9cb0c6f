// The browser opens an address in a new tab that gets no hold on the game's
// page; there is no opener program.
#include "engine/platform/url_opener.h"

#include <emscripten/emscripten.h>

namespace engine {

bool handUrlToOpener(const std::string& opener, const std::string& url) {
    (void)opener;
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
    return true;
}

}  // namespace engine
