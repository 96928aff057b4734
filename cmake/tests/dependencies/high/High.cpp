/*
 * Adds mid() and low(): 2 + 1 gives 3.
 */
#include "High.h"
#include "Low.h"
#include "Mid.h"
#include "ui_High.h"
#include <vector>
int high() { return mid() + low(); }
