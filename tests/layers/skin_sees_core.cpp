// Allowed: the shared skin layer uses the records and its own folder.
#include "model/poster.h"
#include "skin/style.h"
