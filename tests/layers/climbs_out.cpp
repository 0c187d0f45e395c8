// Wrong way: a path that climbs out of its folder past the include roots.
#include "../details/serie.h"
