#pragma once

// The program: start-up, then the event loop until the main window closes.
int Main(int argc, char* argv[]);
