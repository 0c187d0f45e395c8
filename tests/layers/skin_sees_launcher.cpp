// Wrong way: only the entry point knows the launcher.
#include "launcher/newhome2.h"
