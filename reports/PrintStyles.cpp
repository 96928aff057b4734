/*
 * Reads and saves the leader style setting, and keeps the captions and style numbers of a database
 * table in two parallel lists, filled by load and searched by styleForCaption.
 */
#include "PrintStyles.h"

#include "Database.h"
#include "Settings.h"

namespace {
constexpr SettingKey LeaderStyleKey{"DKR", "Print Options", "Leader Style", "0"};
}

int PrintStyles::readLeaderStyle()
{
    bool ok = false;
    const int style = GetSetting(LeaderStyleKey, QString::fromLatin1(LeaderStyleKey.def)).trimmed().toInt(&ok);
    // Text that is not a number, or a number outside LeaderNone to LeaderLines, reads as
    // LeaderNone.
    return ok && style >= LeaderNone && style <= LeaderLines ? style : LeaderNone;
}

Outcome PrintStyles::saveLeaderStyle(int style)
{
    return SaveSetting(LeaderStyleKey, QString::number(style));
}

void PrintStyles::load(Database *db)
{
    if (!db) {
        m_loaded = false;
        return;
    }
    const Result<DbRows> rows = db->query(QStringLiteral("SELECT Caption, PrintAttributes FROM PrintAttributes ORDER BY rowid"));
    if (!rows || rows->isEmpty()) {
        m_loaded = false;
        return;
    }
    m_captions.clear();
    m_values.clear();
    for (const DbRow &row : *rows) {
        m_captions.append(row.text(QStringLiteral("Caption")));
        // Narrowing to 16 signed bits turns a stored 65535 into -1.
        m_values.append(int(qint16(row.integer(QStringLiteral("PrintAttributes")))));
    }
    m_loaded = true;
}

int PrintStyles::styleForCaption(const QString &caption) const
{
    // With duplicate captions the first by rowid wins; the comparison is case-sensitive, and an
    // unknown caption gives 0, which styleName calls Normal.
    for (int i = 0; i < m_captions.size(); ++i)
        if (m_captions.at(i) == caption)
            return m_values.at(i);
    return 0;
}

QString PrintStyles::styleName(int style)
{
    QStringList parts;
    if (style & Bold)
        parts << QStringLiteral("Bold");
    if (style & Italic)
        parts << QStringLiteral("Italic");
    if (style & Underline)
        parts << QStringLiteral("Underline");
    if (style & Shaded)
        parts << QStringLiteral("Shaded");
    return parts.isEmpty() ? QStringLiteral("Normal") : parts.join(QLatin1Char(' '));
}
