#include "WindowWaitsForAnswer.h"

#include "ErrorBox.h"

#include <QApplication>
#include <QDialog>

bool WindowWaitsForAnswer()
{
    // The error box is counted apart: a prompt that answers by itself (a program nobody
    // watches, a test) shows no window while it asks.
    return ErrorBoxUp() || QApplication::activeModalWidget() || QApplication::activePopupWidget()
           || qobject_cast<QDialog *>(QApplication::activeWindow());
}
