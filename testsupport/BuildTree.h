#pragma once

#include <QString>

// The build folder whose programs a test starts, as this library was built for it. It is
// compiled here, not into each test program, so that a test's own object holds nothing of one
// build folder: CI's second build links the first one's test objects (cmake/Deskora.cmake).
namespace BuildTree {

QString dir();
QString programFolder();              // dir()/bin
QString program(const QString &name); // programFolder()/name
// Whether this build's programs run under AddressSanitizer, which a program run under
// valgrind cannot.
bool sanitized();

} // namespace BuildTree
