/*
 * Calls upward from the low directory into high(), and so returns 3.
 */
#include "High.h"
int lowUp() { return high(); }
