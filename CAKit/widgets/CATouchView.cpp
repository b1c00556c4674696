// CATouchView is defined entirely in its header (see there why); this unit
// only makes sure the header compiles on its own.
#include "CAKit/widgets/CATouchView.h"
