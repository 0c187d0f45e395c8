/*
 * The Windows entry point, which hands its arguments straight to HostMain.
 */
#include <windows.h>

#include "host_main.h"

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE previousInstance, wchar_t* commandLine,
                      int showCommand) {
  return HostMain(instance, previousInstance, commandLine, showCommand);
}
