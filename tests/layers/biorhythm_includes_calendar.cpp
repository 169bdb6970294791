// The biorhythm may not use the calendar: this include must not be found with its include root.
#include "calendar/TaskSlots.h"
