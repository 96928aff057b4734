/*
 * Supplies the base value 1 that mid() and high() build on.
 */
#include "Low.h"
int low() { return 1; }
