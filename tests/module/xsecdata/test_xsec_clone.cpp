#include "XSecFixture.h"
