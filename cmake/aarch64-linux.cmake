# Cross-compiling to 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the programs are linked
# statically, so qemu-aarch64 runs them by name with no libraries of that processor installed:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

find_program(CMAKE_CXX_COMPILER NAMES aarch64-linux-gnu-g++ REQUIRED)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The tests are discovered and run through the emulator.
find_program(VORTANE_QEMU NAMES qemu-aarch64)
if(VORTANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORTANE_QEMU})
endif()

# No libpng of that processor: BMP dumps only, and the headless program alone (no window, no tools).
set(VORTANE_PNG OFF CACHE BOOL "" FORCE)
set(VORTANE_WINDOW OFF CACHE BOOL "" FORCE)
set(VORTANE_BENCH OFF CACHE BOOL "" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
