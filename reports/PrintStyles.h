#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>

class Database;

// The two user choices that shape every label/value row: the leader style of this user (the
// per-user store, "Print Options"/"Leader Style") and the print style of each row caption
// (table PrintAttributes, shared by all). A job reads both when it begins.
class PrintStyles
{
public:
    enum Leader {
        LeaderNone = 0,
        LeaderBoxes = 1,
        LeaderLines = 2
    };
    // Bits of a print style.
    enum Style {
        Bold = 1,
        Italic = 2,
        Underline = 4,
        Shaded = 8
    };

    // The stored leader style; a setting never written, or one that is not 0, 1 or 2, is None.
    static int readLeaderStyle();
    static Outcome saveLeaderStyle(int style);

    // Reads table PrintAttributes of `db` in table order. An empty table, a missing one or a
    // failed read leaves loaded() false (and an empty table keeps the styles read before);
    // nothing is reported, rows then print unstyled.
    void load(Database *db);
    bool loaded() const { return m_loaded; }
    // The style of the first caption equal to `caption` (letter case counts); 0 when none.
    int styleForCaption(const QString &caption) const;

    // "Normal", "Bold", ... "Bold Italic Underline Shaded": the name of a style 0 to 15.
    static QString styleName(int style);

private:
    QList<QString> m_captions;
    QList<int> m_values;
    bool m_loaded = false;
};
