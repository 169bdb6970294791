// The store may not use the skin: this include must not be found with the store's include root.
#include "skin/Skin.h"
