#pragma once

#include <QObject>
#include <QPointer>
#include <QList>

class QWidget;

// Keeps the order in which the program's windows were first shown, so that the orderly exit
// can unload them from the last loaded to the first.
class WindowUnloader : public QObject
{
    Q_OBJECT
public:
    explicit WindowUnloader(QObject *parent = nullptr);

    // Closes every window of the program, last shown first, then any window never shown.
    // Each window's close handling runs; a window that refuses to close is left. A call made
    // while a close is running (a main window whose exit unloads everything) does nothing.
    void unloadAll();

    QList<QWidget *> windowsInOrder() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_windows;
    bool m_unloading = false;
};

// Watches the application's windows: UnloadAll closes them at the orderly end, and what a
// person changes in its dialogs is kept among the held values (WindowValues) for the ends that
// close no window.
void InstallWindowUnloader();
