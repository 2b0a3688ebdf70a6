// vortane in a web page: the presentation on the page's canvas. Given "--keys FILE" (the page
// passes it for a ?keys= URL) it plays that key script instead, for the browser tests.
#include <string>

#include "apps/program_entry.h"
#include "presentation/presentation.h"
#include "shell/input/key_script.h"
#include "shell/web/web_session.h"

namespace {

int32_t shownPage() { return presentation.PageNumber; }

}  // namespace

int main(int argc, char** argv) {
    web::Session& s = web::session();
    s.pageProbe = shownPage;
    if (argc == 3 && std::string(argv[1]) == "--keys") {
        input::KeyScriptError error;
        if (!input::loadKeyScript(argv[2], s.script.events, error)) {
            std::string name = argv[2];
            if (!name.empty() && name[0] == '/') name.erase(0, 1);
            web::reportError(name + ":" + std::to_string(error.line) + ": " + error.message);
            return 2;
        }
        s.scripted = true;
    } else if (argc != 1) {
        web::reportError("vortane: unknown arguments");
        return 2;
    }
    runPresentation();
}
