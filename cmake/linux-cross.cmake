# What the Linux cross builds share, for the processor CMAKE_SYSTEM_PROCESSOR names: Debian's
# <processor>-linux-gnu-g++, static programs that qemu-<processor> runs by name with no libraries of
# that processor installed, and the headless program alone. Included by the toolchain files beside it.
set(CMAKE_SYSTEM_NAME Linux)
set(triplet ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)

find_program(CMAKE_CXX_COMPILER NAMES ${triplet}-g++ REQUIRED)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The tests are discovered and run through the emulator.
find_program(VORTANE_QEMU NAMES qemu-${CMAKE_SYSTEM_PROCESSOR})
if(VORTANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORTANE_QEMU})
endif()

# No libpng of that processor: BMP dumps only, and the headless program alone (no window, no tools).
set(VORTANE_PNG OFF CACHE BOOL "" FORCE)
set(VORTANE_WINDOW OFF CACHE BOOL "" FORCE)
set(VORTANE_BENCH OFF CACHE BOOL "" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
