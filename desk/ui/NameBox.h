#pragma once

class QLineEdit;
class QWidget;

namespace Desk {

// A box for one part of a person's name: at most as long as the person list keeps a name
// part, and a double quote typed at its end is dropped with a beep.
QLineEdit *newPersonNameBox(QWidget *parent, const char *objectName);

} // namespace Desk
