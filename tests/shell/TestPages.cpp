#include "TestPages.h"
