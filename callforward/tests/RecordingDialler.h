#pragma once

#include "AdaptorResult.h"
#include "ForwardDialler.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Stands in for the adaptor in the tests of the passes: records each forward and cancel
// ("forward <password> <extension> <destination>", "cancel <password> <extension>") and
// answers the result it is told, -1 by default.
class RecordingDialler : public ForwardDialler
{
public:
    int forward(const QString &password, const QString &extension, const QString &destination) override
    {
        calls << QStringLiteral("forward %1 %2 %3").arg(password, extension, destination);
        return answer();
    }
    int cancel(const QString &password, const QString &extension) override
    {
        calls << QStringLiteral("cancel %1 %2").arg(password, extension);
        return answer();
    }

    QStringList calls;
    int result = AdaptorResult::Done;
    // Runs inside each dial, before it answers (a second pass, a desk's change meanwhile).
    std::function<void()> during;

private:
    int answer()
    {
        if (during)
            during();
        return result;
    }
};
