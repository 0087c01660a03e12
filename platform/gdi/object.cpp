#include "platform/gdi/object.h"
