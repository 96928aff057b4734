#include "SqlText.h"

namespace SqlText {

namespace {

// SQLite takes every character above ASCII as part of a name.
bool isIdChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// The end (one past) of the quoted run or comment that starts at `i`, or -1 when none
// starts there. An unterminated one runs to the end of the text.
qsizetype skipQuotedOrComment(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    if (c == u'\'' || c == u'"' || c == u'`') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s.at(j) == c) {
                if (j + 1 < n && s.at(j + 1) == c) { // a doubled quote stands for itself
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == u'[') {
        const qsizetype j = s.indexOf(u']', i + 1);
        return j < 0 ? n : j + 1;
    }
    if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
        const qsizetype j = s.indexOf(u'\n', i + 2);
        return j < 0 ? n : j + 1;
    }
    if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
        const qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    return -1;
}

} // namespace

int Parameters::indexOf(const QString &name) const
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Parameters parseParameters(const QString &sql)
{
    Parameters result;
    result.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    QStringView previous; // the last word or sign before this one
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(sql, i);
        if (skipped >= 0) {
            result.sql += QStringView(sql).mid(i, skipped - i);
            if (sql.at(i) != u'-' && sql.at(i) != u'/')
                previous = QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == u'*') {
            // "*" after SELECT, DISTINCT, ALL, RETURNING, "," or "." stands for columns;
            // after a value it multiplies, after "(" it counts.
            for (const char *before : {"select", "distinct", "all", "returning", ",", "."}) {
                if (previous.compare(QLatin1StringView(before), Qt::CaseInsensitive) == 0)
                    result.allColumns = true;
            }
        }
        if (!c.isSpace())
            previous = QStringView(sql).mid(i, 1);
        if (c == u':' && i + 1 < n && isIdChar(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isIdChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int index = result.indexOf(name);
            if (index < 0) {
                index = int(result.names.size());
                result.names.append(name);
            }
            result.order.append(index);
            result.sql += u'?';
            i = j;
            continue;
        }
        if (c == u'?' || ((c == u'@' || c == u'$') && i + 1 < n && isIdChar(sql.at(i + 1)) && (i == 0 || !isIdChar(sql.at(i - 1))))) {
            // Another kind of parameter would shift the positions we bind by.
            result.error = QStringLiteral("Only :Name parameters are supported (found '%1')").arg(c);
        }
        if (isIdChar(c)) { // copy a whole word, so that "a$b" is not taken for a parameter
            qsizetype j = i + 1;
            while (j < n && isIdChar(sql.at(j)))
                ++j;
            previous = QStringView(sql).mid(i, j - i);
            result.sql += previous;
            i = j;
            continue;
        }
        result.sql += c;
        ++i;
    }
    return result;
}

QStringList splitScript(const QString &script)
{
    // The token classes and state table of sqlite3_complete().
    enum Token {
        Semi,
        Ws,
        Other,
        Explain,
        Create,
        Temp,
        Trigger,
        End
    };
    static const int transition[8][8] = {
        /*             Semi Ws Other Explain Create Temp Trigger End */
        /* invalid */ {1, 0, 2, 3, 4, 2, 2, 2},
        /* start   */ {1, 1, 2, 3, 4, 2, 2, 2},
        /* normal  */ {1, 2, 2, 2, 2, 2, 2, 2},
        /* explain */ {1, 3, 3, 2, 4, 2, 2, 2},
        /* create  */ {1, 4, 2, 2, 2, 4, 5, 2},
        /* trigger */ {6, 5, 5, 5, 5, 5, 5, 5},
        /* semi    */ {6, 6, 5, 5, 5, 5, 5, 7},
        /* end     */ {1, 7, 5, 5, 5, 5, 5, 5},
    };

    QStringList statements;
    const qsizetype n = script.size();
    qsizetype start = 0;
    bool hasContent = false;
    int state = 0;
    qsizetype i = 0;
    while (i < n) {
        Token token;
        qsizetype next;
        const QChar c = script.at(i);
        const qsizetype skipped = skipQuotedOrComment(script, i);
        if (skipped >= 0) {
            const bool comment = c == u'-' || c == u'/';
            token = comment ? Ws : Other;
            next = skipped;
        } else if (c == u';') {
            token = Semi;
            next = i + 1;
        } else if (c.isSpace()) {
            token = Ws;
            next = i + 1;
        } else if (isIdChar(c)) {
            next = i + 1;
            while (next < n && isIdChar(script.at(next)))
                ++next;
            const QStringView word = QStringView(script).mid(i, next - i);
            auto is = [&word](const char *keyword) {
                return word.compare(QLatin1StringView(keyword), Qt::CaseInsensitive) == 0;
            };
            if (is("create"))
                token = Create;
            else if (is("trigger"))
                token = Trigger;
            else if (is("temp") || is("temporary"))
                token = Temp;
            else if (is("end"))
                token = End;
            else if (is("explain"))
                token = Explain;
            else
                token = Other;
        } else {
            token = Other;
            next = i + 1;
        }

        if (token != Ws && token != Semi)
            hasContent = true;
        state = transition[state][token];
        i = next;
        if (token == Semi && state == 1) {
            if (hasContent)
                statements.append(script.mid(start, i - start).trimmed());
            start = i;
            hasContent = false;
        }
    }
    if (hasContent)
        statements.append(script.mid(start).trimmed());
    return statements;
}

QString excerpt(const QString &sql, int length)
{
    const QString folded = sql.simplified();
    return folded.size() <= length ? folded : folded.left(length) + QStringLiteral("...");
}

} // namespace SqlText
