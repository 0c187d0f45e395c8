// Wrong way: the shared skin layer reaching up into a room.
#include "details/serie.h"
