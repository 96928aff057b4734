#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class Database;
class DataGrid;
class GridSource;
class RowsOnLeaving;

namespace Pbxlink {

// The editor of the switch gateways (table PbxGateway): one grid with a row per gateway.
// Rows are written when the current row changes, when the window is left and before it
// closes; a row that cannot be written keeps the window open with it. It has its own
// connection, so the next pass reads what was changed here.
class frmInterfaces : public QDialog
{
    Q_OBJECT

public:
    explicit frmInterfaces(const QString &dataDirectory, QWidget *parent = nullptr);
    ~frmInterfaces() override;

    // False when DKR.MDB or the table could not be opened (the user was told, and the
    // window shows an empty, read-only grid).
    bool isOpen() const { return m_db != nullptr; }
    DataGrid *grid() const { return Grid1; }

    // What the directory button asks: the chosen directory, or empty text when cancelled.
    // A platform directory chooser by default; tests put their own.
    void setDirectoryChooser(std::function<QString(QWidget *, const QString &current)> chooser)
    {
        m_chooseDirectory = std::move(chooser);
    }

    // The grid's columns, bound to PbxGateway.
    static GridSource gatewaySource();

protected:
    void done(int result) override;

private:
    void Grid1_ButtonClick(int row, int column);

    std::unique_ptr<Database> m_db;
    DataGrid *Grid1;
    RowsOnLeaving *m_leaving;
    std::function<QString(QWidget *, const QString &)> m_chooseDirectory;
};

} // namespace Pbxlink
