/*
 * Declares high(), which code in the app and low directories calls.
 */
#pragma once
int high();
