/*
 * Defines mid() inline, so several sources can include it; it returns 2.
 */
#pragma once
#include "Low.h"
inline int mid() { return low() + 1; }
