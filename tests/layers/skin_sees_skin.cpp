// Wrong way: the shared skin layer reaching up into one skin.
#include "Korvane/Screens/skin.h"
