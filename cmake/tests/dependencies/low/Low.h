/*
 * Declares low(), which the inline mid() needs wherever Mid.h is included.
 */
#pragma once
int low();
