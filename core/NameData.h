#pragma once

#include <QString>
#include <QVariant>

// A name and value pair; a new one holds "<none>" and the 16-bit integer 0.
class NameData
{
public:
    QString Name = QStringLiteral("<none>");
    QVariant Value = QVariant::fromValue<qint16>(0);
};
