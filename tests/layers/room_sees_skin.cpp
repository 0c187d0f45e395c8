// Wrong way: a room reaching up into a skin.
#include "Brisolt/Screens/skin.h"
