// vortane: the presentation in a desktop window. It takes no arguments and reads 0.htm and the
// pictures from the data folder (apps/data_folder.h).
#include "apps/data_folder.h"
#include "apps/program_entry.h"

int main(int, char** argv) {
    enterDataFolder("vortane", argv[0]);
    runPresentation();
}
