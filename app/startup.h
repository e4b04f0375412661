// The program from start to its event loop.
#pragma once

#include <functional>

class App;
class wColoringPages;

// Runs the open step, opens the colouring window and runs the event loop until the program quits.
// `opened` runs once the window is open, before the loop starts.
int startProgram(App &app, const std::function<void(wColoringPages &)> &opened = {});
