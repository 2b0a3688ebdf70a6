// vortane in a web page: the presentation on the page's canvas. Given "--keys FILE" (the page
// passes it for a ?keys= URL) it plays that key script instead, for the browser tests.
// The background pictures are not downloaded: the module draws them in the presentation's first
// pause, before its first frame, and writes them into its file system, where the presentation
// reads them as files, as on the desktop.
#include <emscripten/emscripten.h>

#include <string>

#include "apps/program_entry.h"
#include "pictures/background_pictures.h"
#include "presentation/presentation.h"
#include "shell/files/image_files.h"
#include "shell/input/key_script.h"
#include "shell/web/web_session.h"

namespace {

int32_t shownPage() { return presentation.PageNumber; }

// clang-format off
EM_JS(void, hostPicturesDrawn, (double ms), { Module.host.picturesDrawn(ms); });
// clang-format on

bool writePictures() {
    const double start = emscripten_get_now();
    for (const char number : {'1', '2', '4'}) {
        if (!headless::writeBmp(std::string("/") + number + ".bmp", drawBackgroundPicture(number))) {
            web::reportError("vortane: the background pictures could not be made");
            return false;
        }
    }
    hostPicturesDrawn(emscripten_get_now() - start);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    web::Session& s = web::session();
    s.pageProbe = shownPage;
    if (argc == 3 && std::string(argv[1]) == "--keys") {
        input::KeyScriptError error;
        if (!input::loadKeyScript(argv[2], s.script.events, error)) {
            std::string name = argv[2];
            name = name.substr(name.find_last_of('/') + 1);
            web::reportError(name + ":" + std::to_string(error.line) + ": " + error.message);
            return 2;
        }
        s.scripted = true;
    } else if (argc != 1) {
        web::reportError("vortane: unknown arguments");
        return 2;
    }
    s.pauseWork = writePictures;
    runPresentation();
}
