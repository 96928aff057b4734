#include "SiteBuilder.h"

#include "Database.h"

#include <QStringList>
#include <QTest>

qint64 InsertRow(Database &db, const QString &table, const QVariantMap &values, const QVariantMap &more)
{
    QVariantMap columns = values;
    columns.insert(more);
    QStringList names, placeholders;
    QVariantMap params;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // Placeholders of our own: a column name need not be a valid parameter name.
        const QString placeholder = QStringLiteral("c%1").arg(names.size());
        names.append(QLatin1Char('"') + it.key() + QLatin1Char('"'));
        placeholders.append(QLatin1Char(':') + placeholder);
        params.insert(placeholder, it.value());
    }
    qint64 id = 0;
    if (!db.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                     .arg(table, names.join(u','), placeholders.join(u',')),
                 params, nullptr, &id)) {
        QTest::qFail(qPrintable(QStringLiteral("setup failed: ") + db.lastError().text), __FILE__, __LINE__);
        return -1;
    }
    return id;
}
