#ifndef LUMORA_HOST_WIN32_HOST_MAIN_H_
#define LUMORA_HOST_WIN32_HOST_MAIN_H_

#include <windows.h>

// The program: opens the main window and runs the message loop until it is
// closed. Returns the process exit code (0, or 1 when the window could not open).
int HostMain(HINSTANCE instance, HINSTANCE previousInstance, wchar_t* commandLine,
             int showCommand);

#endif  // LUMORA_HOST_WIN32_HOST_MAIN_H_
