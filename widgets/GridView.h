#pragma once

#include <QTableView>

#include <functional>

class GridDelegate;

// The table view inside a DataGrid. It lets the grid see each key first (the grid consumes
// the keys it handles) and commit or drop the cell editor that is open.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    GridDelegate *gridDelegate() const { return m_delegate; }
    // Returns true when it handled the key; the view then does nothing more with it.
    void setKeyTrap(std::function<bool(QKeyEvent *)> trap) { m_keyTrap = std::move(trap); }

    // Writes the open cell editor's text into the model and closes the editor.
    void commitOpenEditor();
    // Closes the open cell editor without writing its text.
    void discardOpenEditor();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    GridDelegate *m_delegate;
    std::function<bool(QKeyEvent *)> m_keyTrap;
};
