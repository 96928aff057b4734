#include "RecordPane.h"

#include "ErrorBox.h"
#include "Translate.h"

RecordPane::RecordPane(QObject *parent)
    : QObject(parent), m_held(this)
{
    // At an end at once the pages are stored as the window's Close stores them. A failure is
    // worded as the window's error box words it, the statement behind it going to whoever
    // mends the program.
    m_held.setStore([this]() -> Outcome {
        const Outcome saved = save();
        refreshHeld();
        if (!saved.isFailed())
            return saved;
        LogErrorDetail(FromDatabaseFailure(saved), QStringLiteral("Select Form"), QStringLiteral("Close"),
                       QStringLiteral("Save the record"));
        return Outcome::refused(Translate(QStringLiteral("The save failed: %1")).arg(DatabaseFailureCause(saved)));
    });
    connect(this, &RecordPane::edited, this, &RecordPane::refreshHeld);
    connect(this, &RecordPane::paneChanged, this, &RecordPane::refreshHeld);
}

void RecordPane::refreshHeld()
{
    m_held.hold(Translate(QStringLiteral("the record window of %1")).arg(recordName()), unsavedValues());
}
