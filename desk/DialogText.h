#pragma once

#include <QString>

#include <initializer_list>

// The reservation dialog's longer messages: each sentence translated on its own, and the
// sentences set apart by an empty line.
QString sentences(std::initializer_list<const char *> texts);
