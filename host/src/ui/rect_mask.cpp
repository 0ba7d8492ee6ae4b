#include "host/ui/rect_mask.h"
