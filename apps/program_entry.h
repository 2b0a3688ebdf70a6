// The program entry shared by every program: start-up, then the endless update-and-present loop.
#pragma once

[[noreturn]] void runPresentation();
