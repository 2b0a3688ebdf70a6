// vortane: the presentation in a desktop window. It takes no arguments and reads 0.htm and the
// pictures from the working directory.
#include "apps/program_entry.h"

int main(int, char**) { runPresentation(); }
