// Wrong way: the classic skin reaching the launcher, which only the entry point knows.
#include "launcher/newhome2.h"
