// The programs that test the app wire it as its entry point does before any screen opens.
#include "main.h"
#include "test_env.h"

void testenv::setUpProgram() { app::bindSkins(); }
