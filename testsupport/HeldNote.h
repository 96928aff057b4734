#pragma once

#include "HeldValues.h"

#include <QString>

#include <functional>

// A value a person left, as a window holds it among the held values: a note typed into the
// window "Notes". An end at once that stores runs `stored` as the note's store, which then lets
// the note go; one that stores nothing names it (named()).
class HeldNote
{
public:
    explicit HeldNote(std::function<void()> stored);

    // How an end names the note it did not store, after its lead.
    static QString named();

private:
    HeldValues::Holder m_held;
};
