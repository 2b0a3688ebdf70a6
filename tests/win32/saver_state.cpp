// Whether the screen saver is switched on, as Windows tells any program: prints "on" or "off".
// With the argument "off" or "on" it switches it so first. The window tests read it from outside
// vortane.exe.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool on = std::strcmp(argv[1], "on") == 0;
        if (!on && std::strcmp(argv[1], "off") != 0) return 2;
        if (!SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, on, nullptr, 0)) return 1;
    }
    BOOL active = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0)) return 1;
    std::puts(active ? "on" : "off");
    return 0;
}
