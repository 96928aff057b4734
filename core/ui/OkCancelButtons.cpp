/*
 * Makes both buttons children of the dialog, but leaves the row without a parent until the
 * dialog's layout takes it in.
 */
#include "OkCancelButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

OkCancelButtons::OkCancelButtons(QWidget *dialog, const QString &okName, const QString &cancelName)
    : ok(new QPushButton(QStringLiteral("OK"), dialog)), cancel(new QPushButton(QStringLiteral("Cancel"), dialog)),
      row(new QHBoxLayout)
{
    ok->setObjectName(okName);
    ok->setDefault(true);
    cancel->setObjectName(cancelName);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
}
