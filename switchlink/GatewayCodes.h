#pragma once

#include <QList>
#include <QString>

// The value lists of the gateway table's editor: the kinds of answering side and the
// class-of-service codes, each a stored code with the text the editor shows for it.
namespace GatewayCodes {

struct Code
{
    QString code;
    QString text;
};

// "Lucent" ... "CALLHOP": stored as shown.
QList<Code> interfaceTypes();
// Checked-in classes; "Do Not Change" stores empty text.
QList<Code> inClasses();
// Checked-out classes; "Do Not Change" stores two double quotes, which a request carries
// as "Call Class=" followed by them and a gateway's INI reader takes as an empty value.
QList<Code> outClasses();

} // namespace GatewayCodes
