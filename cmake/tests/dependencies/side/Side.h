/*
 * Declares side(), which takes nothing and returns an int.
 */
#pragma once
int side();
