/*
 * Builds the line edit for a name part: its length is capped, and NoDoubleQuote runs on every text
 * change, typed or set by code.
 */
#include "NameBox.h"

#include "GuiMiscUi.h"
#include "PersonInfo.h"

#include <QLineEdit>

namespace Desk {

QLineEdit *newPersonNameBox(QWidget *parent, const char *objectName)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMaxLength(PersonInfo::NameLength);
    box->setMinimumWidth(200);
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { NoDoubleQuote(box); });
    return box;
}

} // namespace Desk
