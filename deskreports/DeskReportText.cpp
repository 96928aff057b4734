#include "DeskReportText.h"

#include "Database.h"
#include "ErrorBox.h"
#include "Formats.h"
#include "Translate.h"
#include "Progress.h"
#include "QuickReportRun.h"
#include "ReportJob.h"

#include <algorithm>
#include <cmath>

std::optional<AmountSum> StoredSum(const QVariant &stored)
{
    if (stored.isNull())
        return std::nullopt;
    bool ok = false;
    if (stored.typeId() == QMetaType::Double) {
        // 2^63, the first amount a count of ten-thousandths cannot hold; a double holds it exactly.
        constexpr double TwoToThe63 = 9223372036854775808.0;
        const double value = stored.toDouble(&ok);
        if (!ok || std::isnan(value))
            return std::nullopt;
        if (value >= TwoToThe63 || value <= -TwoToThe63)
            return AmountSum::beyond(value > 0);
        return AmountSum(RoundHalfEven(value));
    }
    const qint64 value = stored.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<AmountSum>(value) : std::nullopt;
}

std::optional<qint64> StoredAmount(const QVariant &stored)
{
    const std::optional<AmountSum> sum = StoredSum(stored);
    return sum ? sum->units() : std::nullopt;
}

QString AmountFieldText(const QVariant &stored)
{
    if (stored.isNull())
        return QString();
    const std::optional<qint64> amount = StoredAmount(stored);
    if (!amount)
        return stored.toString();
    return AmountText(*amount);
}

QString ReservationPeriodText(const QDateTime &start, const QDateTime &end, bool startAsTime)
{
    const QString blank = QStringLiteral(" ");
    if (start.date().daysTo(end.date()) == 0) {
        const QString from = startAsTime ? MediumTime(start.time()) : GeneralDate(start);
        return from + blank + Translate(QStringLiteral("Until")) + blank + MediumTime(end.time());
    }
    if (end.time().hour() == 0)
        return GeneralDate(start) + blank + Translate(QStringLiteral("Through")) + blank + GeneralDate(end.addDays(-1));
    return GeneralDate(start) + blank + Translate(QStringLiteral("Until")) + blank + GeneralDate(end);
}

int PercentPosition(qsizetype index, qsizetype count)
{
    if (count <= 0)
        return 0;
    return int(std::clamp<qsizetype>(index * 100 / count, 0, 100));
}

Outcome EndReportRun(ReportJob &job, const Outcome &failure, const QString &procedure)
{
    const Outcome ended = job.EndPrintJob();
    ShowProgress(QString());
    if (!failure.isFailed())
        // A refusal is a save dialog or mail the user cancelled, or a mail the error box has
        // already refused: nothing more to tell.
        return ended.isRefused() ? Outcome::done() : ended;
    // A failure without a number of its own is a general one of the database.
    const Outcome error = failure.asFailure();
    ReportError(FromDatabaseFailure(error), QStringLiteral("Reports"), procedure, QStringLiteral("Reading the report's records"));
    return error;
}
