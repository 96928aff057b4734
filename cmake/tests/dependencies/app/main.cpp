/*
 * Returns high() as the exit status, which works out to 3.
 */
#include "High.h"
int main() { return high(); }
