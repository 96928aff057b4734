/*
 * Holds the rows read through a GridSource and lets one of them at a time be edited, then written
 * as a whole. readAll fills m_rows; setValue converts an entry, stores it in the row and marks
 * that row in m_pending; submitPending writes the row and revertPending gives it up. Updates and
 * deletes also carry the values as read, so a row another user has changed matches nothing and
 * leads to conflictRefresh. Code that moves rows or changes a key must keep m_pending right and
 * call forgetKeyIndex. The database and the source have to be set before refresh.
 */
#include "GridModel.h"

#include "Database.h"
#include "ErrorBox.h"
#include "Translate.h"

#include <optional>

namespace {
// SQLite's primary result code for a row that breaks a constraint of its table.
constexpr int ConstraintFailed = 19;
} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setDatabase(Database *database)
{
    // An edit begun on one database must not be written to another. Setting the same database
    // again keeps it.
    if (database != m_db)
        revertPending();
    m_db = database;
}

void GridModel::setSource(const GridSource &source)
{
    beginResetModel();
    // The comparison needs the old m_source, which is replaced only further down.
    if (m_pending >= 0 && source.namesSameRows(m_source)) {
        // The same rows again: the row being edited waits for refresh(), the others go.
        const Row kept = m_rows.at(m_pending);
        m_rows = {kept};
        m_pending = 0;
    } else {
        m_rows.clear();
        m_pending = -1;
    }
    m_source = source;
    forgetKeyIndex();
    endResetModel();
}

void GridModel::setValueItems(const QString &field, const QList<GridValueItem> &items)
{
    const int c = columnIndex(field);
    // An unknown field is ignored. For a known one only the texts shown change, not the stored
    // values, so a repaint of the column is enough.
    if (c < 0)
        return;
    m_source.columns()[c].valueItems = items;
    if (rowCount() > 0)
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

void GridModel::setAllowAddNew(bool allow)
{
    // A repeated call must not announce a line that is already there or already gone.
    if (allow == m_allowAddNew)
        return;
    // The new-row line has no entry in m_rows: it is the row just past the end, counted by
    // rowCount through the flag. That is why the flag changes between the begin and end calls.
    const int line = int(m_rows.size());
    if (allow) {
        beginInsertRows(QModelIndex(), line, line);
        m_allowAddNew = true;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), line, line);
        m_allowAddNew = false;
        endRemoveRows();
    }
}

Outcome GridModel::refresh()
{
    return readAll();
}

// With a Merge, the row being edited is combined with what the table now holds and the result is
// reported there. Without one, it is put back exactly as it was.
Outcome GridModel::readAll(Merge *merge)
{
    std::optional<Row> kept;
    // Copied before the rows are cleared, as this is the only place the user's typing exists.
    if (m_pending >= 0)
        kept = m_rows.at(m_pending);
    beginResetModel();
    m_rows.clear();
    forgetKeyIndex();
    m_pending = -1;
    Outcome outcome;
    if (!m_db || m_source.table().isEmpty()) {
        outcome = Outcome::failed(QStringLiteral("The grid has no database or table."), ErrorNumber::Generic);
    } else {
        const Result<DbRows> rows = m_db->query(m_source.selectSql(), m_source.selectParams());
        if (!rows) {
            // After a failed read the grid is empty except for the row being edited, which is put
            // back below.
            outcome = rows.outcome();
        } else {
            m_rows.reserve(rows->size() + 1);
            const int columns = int(m_source.columns().size());
            for (const DbRow &r : *rows) {
                Row row;
                // The query gives the key first, so grid column c is found at position c + 1.
                row.key = r.value(0);
                row.values.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    row.values.append(r.value(c + 1));
                m_rows.append(row);
            }
        }
    }
    if (kept) {
        // What the user typed is never read over. A row the rows read no longer hold (found
        // by its rowid alone, it must still be one of the source's rows) stays after them.
        int at = kept->added ? -1 : rowOfKey(kept->key);
        // Rows that could not be read say nothing of the row as stored: it is not merged.
        const bool merging = merge && outcome.isDone();
        if (merging && at >= 0) {
            const Row &stored = m_rows.at(at);
            for (int c = 0; c < kept->values.size(); ++c) {
                // Three values decide each cell. If "A" was read and not touched and the table now
                // holds "C", the cell takes "C". If "A" was typed over with "B" and the table
                // holds "C", the cell keeps "B" and its caption is listed as a clash.
                const bool typed = !sameValue(kept->values.at(c), kept->original.value(c));
                if (!typed)
                    kept->values[c] = stored.values.at(c);
                else if (!sameValue(stored.values.at(c), kept->original.value(c)))
                    merge->clashes.append(m_source.columns().at(c).caption);
            }
            // The next write checks the row against what it holds now.
            kept->original = stored.values;
        } else if (merging && !kept->added) {
            // Removed by another user: what the row showed is stored anew by the next write.
            kept->added = true;
            // Marked as added and without key or original values, the row takes the insert path of
            // submitPending, which writes its values that are not Null.
            kept->key = QVariant();
            kept->original.clear();
            merge->gone = true;
        }
        if (at >= 0) {
            // The edited version takes the place of the one just read, so the row keeps its
            // position in the order.
            m_rows[at] = *kept;
        } else {
            m_rows.append(*kept);
            at = int(m_rows.size()) - 1;
        }
        m_pending = at;
        forgetKeyIndex();
    }
    endResetModel();
    return outcome;
}

QVariant GridModel::rowKey(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).key : QVariant();
}

int GridModel::rowOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    // Built on the first lookup after forgetKeyIndex. Keys are compared as text, so the number 5
    // and the text "5" find the same row. Rows without a key are left out, so an unsaved row is
    // never found.
    if (m_keyIndex.isEmpty()) {
        m_keyIndex.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            if (!m_rows.at(i).key.isNull())
                m_keyIndex.insert(m_rows.at(i).key.toString(), i);
    }
    return m_keyIndex.value(key.toString(), -1);
}

QVariant GridModel::value(int row, int column) const
{
    // The new-row line lies outside m_rows and gives an empty value here, as does the -1 of an
    // unknown field.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_source.columns().size())
        return {};
    return m_rows.at(row).values.at(column);
}

QVariant GridModel::value(int row, const QString &field) const
{
    return value(row, columnIndex(field));
}

GridModel::Row GridModel::blankRow() const
{
    Row row;
    row.added = true;
    // Cells left Null are not part of the insert, so the table's own defaults apply to them.
    for (const GridColumn &c : m_source.columns())
        row.values.append(c.newRowValue);
    return row;
}

bool GridModel::sameValue(const QVariant &a, const QVariant &b)
{
    // Null and empty text differ here, unlike in a column's value list, so changing one to the
    // other is written.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // If either side is text, both are compared as text, so 5 and "5" count as unchanged.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString(); // exact: a change of letter case is a change
    return a == b;
}

Outcome GridModel::setValue(int row, const QString &field, const QVariant &entered)
{
    return setValue(row, columnIndex(field), entered);
}

Outcome GridModel::setValue(int row, int column, const QVariant &entered)
{
    // The limit is rowCount, not the size of m_rows, so the new-row line can be typed into.
    if (column < 0 || column >= m_source.columns().size() || row < 0 || row >= rowCount())
        return Outcome::failed(QStringLiteral("No such cell."));
    // The entry is converted first, so a refused one neither starts an edit nor writes the row
    // pending elsewhere.
    const Result<QVariant> taken = m_source.columns().at(column).toStored(entered);
    if (!taken)
        return taken.outcome();
    const QVariant &stored = *taken;

    // Only one row may be pending. If the other row cannot be written, it stays pending and this
    // entry is not taken.
    if (m_pending >= 0 && m_pending != row) {
        if (Outcome written = submitPending(); !written)
            return written;
    }

    if (row == newRowLine()) {
        // The new-row line becomes the new row; a fresh line appears below it.
        const int line = int(m_rows.size());
        // With three rows held, the new-row line is row 3. It stays in place and becomes an entry
        // of m_rows, so the line announced as inserted is row 4.
        beginInsertRows(QModelIndex(), line + 1, line + 1);
        m_rows.append(blankRow());
        endInsertRows();
        m_pending = line;
    } else if (m_pending != row) {
        // Taken only at the first change to a row. Copying again on later changes would record
        // typed values as read ones, and the check for other users' changes would fail.
        m_rows[row].original = m_rows.at(row).values;
        m_pending = row;
    }
    m_rows[row].values[column] = stored;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
    return Outcome::done();
}

GridModel::EditState GridModel::editState() const
{
    if (m_pending < 0)
        return EditState::None;
    return m_rows.at(m_pending).added ? EditState::Adding : EditState::Editing;
}

bool GridModel::readRow(const QVariant &key, Row *row, bool withinFilter)
{
    QVariantMap params = withinFilter ? m_source.selectParams() : QVariantMap();
    params.insert(GridSource::keyParam(), key);
    const Result<DbRows> rows = m_db->query(m_source.selectOneSql(withinFilter), params);
    // False stands for a failed query as well as for no such row. The database must be set, as it
    // is used without a test.
    if (!rows || rows->isEmpty())
        return false;
    const DbRow &first = rows->first();
    row->key = first.value(0);
    row->values.clear();
    for (int c = 0; c < m_source.columns().size(); ++c)
        row->values.append(first.value(c + 1));
    return true;
}

QStringList GridModel::loadedFields(const QStringList &fields) const
{
    // With a key, only the columns being written are compared, so two users changing different
    // columns of one row do not conflict. Without one, every column must still hold what was read.
    if (m_source.hasKey())
        return fields;
    QStringList all;
    for (const GridColumn &c : m_source.columns())
        all.append(c.field);
    return all;
}

void GridModel::bindLoaded(const QStringList &fields, const QList<QVariant> &loaded, QVariantMap *params) const
{
    // Parameter i belongs to field i, so the list passed here must be the same, in the same order,
    // as the one the SQL was built from.
    for (int i = 0; i < fields.size(); ++i)
        params->insert(GridSource::loadedParam(i), Database::toSql(loaded.value(columnIndex(fields.at(i)))));
}

Outcome GridModel::conflictRefresh(Merge *merge)
{
    // Unread, the rows say nothing of what became of the row: a failure of the reading is no
    // removal, and the row stays pending as it was for the user to store or give up.
    if (const Outcome read = readAll(merge); !read)
        return read;
    // Set only once the rows have been read again. submitPending and deleteKey clear it when they
    // start.
    m_conflict = true;
    QString told = Translate(QStringLiteral("The row was changed or removed by another user."));
    if (!merge)
        return Outcome::refused(told);
    told += QLatin1Char(' ');
    // At most one of the two is filled: clashes are listed only for a row that was found again.
    if (merge->gone)
        told += Translate(QStringLiteral("Nothing was saved. The row keeps what it showed and is stored anew when you "
                                         "leave it; Escape gives it up."));
    else if (!merge->clashes.isEmpty())
        told += Translate(QStringLiteral("Nothing was saved. %1 was also changed there: the row shows what you typed, "
                                         "and stores it when you leave it; Escape gives it up."))
                    .arg(merge->clashes.join(QStringLiteral(", ")));
    else
        told += Translate(QStringLiteral("Nothing was saved. The row shows that user's changes beside yours, and stores "
                                         "yours when you leave it; Escape gives them up."));
    return Outcome::refused(told);
}

Outcome GridModel::inUsersWords(const Outcome &failure, int r, const QStringList &fields)
{
    // A key another row holds is the user's to act on. A database that another program keeps
    // locked stays a failure: the window that writes the row answers it in its error box, once
    // for the attempt, with Retry for when the other program is done.
    const int keyColumn = m_source.hasKey() ? columnIndex(m_source.keyField()) : -1;
    Row holder;
    // Each test rules out another cause: a different error, a source without a key, a key that was
    // not part of this write, or no row that holds it, as when another constraint was broken. In
    // those cases the failure goes back unchanged.
    if (failure.number() != ConstraintFailed || keyColumn < 0
        || !fields.contains(m_source.keyField(), Qt::CaseInsensitive)
        || !readRow(m_rows.at(r).values.at(keyColumn), &holder))
        return failure;
    // Another row holds the key the user typed (names compare as the table compares them).
    const GridColumn &key = m_source.columns().at(keyColumn);
    const QString wording = key.type == GridColumn::Type::Text ? QStringLiteral("A %1 named \"%2\" already exists.")
                                                               : QStringLiteral("A %1 numbered %2 already exists.");
    // The name shown is the one stored in the other row, which may differ in letter case from what
    // was typed.
    return Outcome::refused(
        Translate(wording).arg(Translate(m_source.rowNoun()), key.displayText(holder.values.at(keyColumn))));
}

Outcome GridModel::submitPending()
{
    m_conflict = false;
    if (m_pending < 0)
        return Outcome::done();
    if (!m_db)
        return Outcome::failed(QStringLiteral("The grid has no database."));
    const int r = m_pending;
    if (m_refusal) {
        // An empty reason lets the write go on. Otherwise the row stays pending, so the user can
        // correct it.
        const QString reason = m_refusal(*this, r);
        if (!reason.isEmpty())
            return Outcome::refused(reason);
    }
    // A failed validation drops the edit and still reports done, so the caller cannot tell from
    // the outcome that nothing was written.
    if (m_validate && !m_validate(*this, r)) {
        revertPending();
        return Outcome::done();
    }
    // Runs before the changed columns are gathered, so values it sets in the row are written too.
    if (m_beforeUpdate)
        m_beforeUpdate(*this, r);

    // Taken after the hooks, which are handed the model and may change its rows. The reference is
    // good only while m_rows is not rebuilt; the conflict path rebuilds it but returns at once.
    Row &row = m_rows[r];
    const QList<GridColumn> &columns = m_source.columns();
    QStringList fields;
    QVariantMap params;
    for (int c = 0; c < columns.size(); ++c) {
        const QVariant &v = row.values.at(c);
        // A new row writes what is not Null and leaves the rest to the table. An existing row
        // writes only what differs from the values read, including a change to Null.
        const bool write = row.added ? !v.isNull() : !sameValue(v, row.original.value(c));
        if (!write)
            continue;
        // The size is read before the field is appended, so value 0 goes with field 0. Swapping
        // these two steps would shift each value by one.
        params.insert(GridSource::valueParam(int(fields.size())), Database::toSql(v));
        fields.append(columns.at(c).field);
    }

    QVariant key = row.key;
    if (row.added) {
        const Result<DbChange> inserted = m_db->execute(m_source.insertSql(fields), params);
        if (!inserted)
            return inUsersWords(inserted.outcome(), r, fields);
        const int keyColumn = m_source.keyField().isEmpty() ? -1 : columnIndex(m_source.keyField());
        // A key typed by the user names the new row. If there is none, the id SQLite gave the
        // insert is used.
        key = keyColumn >= 0 && !row.values.at(keyColumn).isNull() ? row.values.at(keyColumn)
                                                                   : QVariant(inserted->lastId);
    } else if (!fields.isEmpty()) {
        // One statement finds the row and checks it still holds what was read.
        const QStringList loaded = loadedFields(fields);
        bindLoaded(loaded, row.original, &params);
        params.insert(GridSource::keyParam(), row.key);
        Transaction transaction(*m_db);
        if (!transaction.isActive())
            return inUsersWords(transaction.begun(), r, fields);
        const Result<DbChange> updated = m_db->execute(m_source.updateSql(fields, loaded), params);
        if (!updated)
            return inUsersWords(updated.outcome(), r, fields);
        // No row matched: either the key is gone or a compared column no longer holds what was
        // read.
        if (updated->affected == 0) {
            // Ended before the rows are read again, so that the reading is not done inside this
            // transaction.
            transaction.rollback();
            Merge merge;
            return conflictRefresh(&merge);
        }
        if (const Outcome committed = transaction.commit(); !committed)
            return inUsersWords(committed, r, fields);
        const int keyColumn = m_source.keyField().isEmpty() ? -1 : columnIndex(m_source.keyField());
        if (keyColumn >= 0)
            key = row.values.at(keyColumn);
    }

    // Read the row back, so the grid shows what the table holds (its defaults and counter).
    Row stored;
    // Also reached when nothing differed and no statement ran. If the row cannot be read back, the
    // typed values stay on show, as the write itself has succeeded.
    if (readRow(key, &stored))
        row.values = stored.values;
    row.key = key;
    forgetKeyIndex();
    row.added = false;
    row.original.clear();
    m_pending = -1;
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, r, r);
    return Outcome::done();
}

void GridModel::revertPending()
{
    if (m_pending < 0)
        return;
    const int r = m_pending;
    // Cleared before any signal goes out, so a view that asks for the row's header at once no
    // longer gets the editing mark.
    m_pending = -1;
    if (m_rows.at(r).added) {
        beginRemoveRows(QModelIndex(), r, r);
        // A row that was never stored has nothing to go back to and disappears. A stored row gets
        // back the values copied at its first change.
        m_rows.removeAt(r);
        forgetKeyIndex();
        endRemoveRows();
        return;
    }
    m_rows[r].values = m_rows.at(r).original;
    m_rows[r].original.clear();
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, r, r);
}

Outcome GridModel::deleteKey(const QVariant &key)
{
    m_conflict = false;
    const int r = rowOfKey(key);
    // A null key is found in no row, so the call ends as done without touching the table.
    if (!key.isNull()) {
        if (!m_db)
            return Outcome::failed(QStringLiteral("The grid has no database."), ErrorNumber::Generic);
        // A row being edited is checked against what was read, not what was typed; a key the
        // grid does not show (any more) has nothing to check against and is not deleted.
        QVariantMap params{{GridSource::keyParam(), key}};
        QStringList loaded;
        // All columns are compared, unlike in an update of a table with a key: a change by another
        // user to any of them stops the delete.
        for (const GridColumn &c : m_source.columns())
            loaded.append(c.field);
        if (r >= 0)
            bindLoaded(loaded, r == m_pending ? m_rows.at(r).original : m_rows.at(r).values, &params);
        int affected = 0;
        if (r >= 0) {
            const Result<DbChange> deleted = m_db->execute(m_source.deleteSql(loaded), params);
            if (!deleted)
                return deleted.outcome();
            affected = deleted->affected;
        }
        // No Merge is passed, so a row being edited comes through the reading with its typed
        // values and its original ones untouched.
        if (affected == 0)
            return conflictRefresh();
    }
    if (r >= 0) {
        beginRemoveRows(QModelIndex(), r, r);
        m_rows.removeAt(r);
        forgetKeyIndex();
        // m_pending is a position and has to follow the removal: with row 5 pending, removing row
        // 2 makes it 4. Removing the pending row itself ends the edit.
        if (m_pending == r)
            m_pending = -1;
        else if (m_pending > r)
            --m_pending;
        endRemoveRows();
    }
    return Outcome::done();
}

QString GridModel::htmlTable(const QList<int> &rows, const QString &title) const
{
    QString html = QStringLiteral("<html><body>");
    if (!title.isEmpty())
        html += QStringLiteral("<h2>") + title.toHtmlEscaped() + QStringLiteral("</h2>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    const QList<GridColumn> &columns = m_source.columns();
    for (const GridColumn &c : columns)
        if (!c.hidden)
            html += QStringLiteral("<th>") + c.caption.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (int r : rows) {
        // The new-row line and other positions outside the rows are skipped, so a view's selection
        // can be passed as it is. Rows come out in the order given.
        if (r < 0 || r >= m_rows.size())
            continue;
        html += QStringLiteral("<tr>");
        // Hidden columns are left out here just as in the heading, which keeps the cells under
        // their captions.
        for (int c = 0; c < columns.size(); ++c)
            if (!columns.at(c).hidden)
                html += QStringLiteral("<td>") + columns.at(c).displayText(m_rows.at(r).values.at(c)).toHtmlEscaped()
                        + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A table model has no child rows, so Qt expects 0 for any valid parent.
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_allowAddNew ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_source.columns().size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return {};
    const GridColumn &col = m_source.columns().at(index.column());
    // This line is blank to the eye, but its stored value tells what the new row would start with.
    if (index.row() >= m_rows.size()) // the new-row line
        return role == StoredValueRole ? col.newRowValue : QVariant();
    const Row &row = m_rows.at(index.row());
    const QVariant &v = row.values.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return col.displayText(v);
    case Qt::EditRole:
        return col.editText(v);
    case StoredValueRole:
        return v;
    case KeyRole:
        return row.key;
    case Qt::TextAlignmentRole:
        // Numbers that a value list turns into texts are aligned like text.
        if (col.valueItems.isEmpty() && (col.type == GridColumn::Type::Integer || col.type == GridColumn::Type::Currency))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != StoredValueRole))
        return false;
    // Read-only columns and the update setting are enforced here and not in setValue, so code can
    // still fill cells the user may not edit.
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    if (const Outcome set = setValue(index.row(), index.column(), value); !set) {
        // A false result cannot carry a reason, so the signal takes it to the window.
        emit editRefused(InUsersWords(set));
        return false;
    }
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_source.columns().size() ? m_source.columns().at(section).caption : QVariant();
    // The record selectors: the new-row line and the row being edited carry a mark.
    if (section == newRowLine())
        return QStringLiteral("*");
    if (section == m_pending)
        return QStringLiteral("\u270E");
    // Empty text takes the place of the row numbers Qt's base model would give.
    return QString();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &col = m_source.columns().at(index.column());
    if (col.readOnly)
        return f;
    const bool line = index.row() >= m_rows.size();
    // A row not yet stored can be edited even where updates are not allowed, so that the user can
    // finish adding it.
    const bool unsavedNew = !line && m_rows.at(index.row()).added;
    if ((line && m_allowAddNew) || unsavedNew || (!line && m_allowUpdate))
        f |= Qt::ItemIsEditable;
    return f;
}
