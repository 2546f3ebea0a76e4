/*
 * Defines ZQTriangle::rebuild to ignore its four arguments and always return false.
 */
#include "ZQTriangle.h"
bool ZQTriangle::rebuild(double, double, double, double) { return false; }
