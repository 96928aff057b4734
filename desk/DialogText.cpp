/*
 * Joins the translated texts with two CRLF pairs; an empty list gives an empty string.
 */
#include "DialogText.h"

#include "Translate.h"

#include <QStringList>

QString sentences(std::initializer_list<const char *> texts)
{
    QStringList parts;
    for (const char *text : texts)
        parts.append(Translate(QString::fromLatin1(text)));
    return parts.join(QStringLiteral("\r\n\r\n"));
}
