// The program from start to its event loop.
#pragma once

#include <functional>

class App;
class wColoringPages;

// Runs the open step, opens the colouring window and runs the event loop until the program quits.
// `opened` runs once the window is open, before the loop starts. The audio is closed when it
// returns: this is its one owner in the program.
int startProgram(App &app, const std::function<void(wColoringPages &)> &opened = {});
// Ends the process with `status` once startProgram has returned and the application object is
// gone, without the libraries' finalisers.
[[noreturn]] void endProgram(int status);
