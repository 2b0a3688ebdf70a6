# Cross-compiling to big-endian s390x Linux with Debian's g++-s390x-linux-gnu; the programs are linked
# statically, so qemu-s390x runs them by name with no libraries of that processor installed:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

find_program(CMAKE_CXX_COMPILER NAMES s390x-linux-gnu-g++ REQUIRED)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The tests are discovered and run through the emulator.
find_program(VORTANE_QEMU NAMES qemu-s390x)
if(VORTANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORTANE_QEMU})
endif()

# No libpng of that processor: BMP dumps only, and the headless program alone (no window, no tools).
set(VORTANE_PNG OFF CACHE BOOL "" FORCE)
set(VORTANE_WINDOW OFF CACHE BOOL "" FORCE)
set(VORTANE_BENCH OFF CACHE BOOL "" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
