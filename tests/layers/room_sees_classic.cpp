// Wrong way: a room reaching up into the classic skin.
#include "Classic/Screens/home.h"
