#include "GuiMisc.h"

#include "FolderFiles.h"
#include "Formats.h"
#include "IniFile.h"
#include "NativePath.h"
#include "SharedFolderFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <utility>

QString FormatPeriodText(const QDateTime &start, const QDateTime &end, bool permanent)
{
    QString text = GeneralDate(start);
    const auto toMinute = [](const QDateTime &t) {
        return std::pair(t.date(), t.time().hour() * 60 + t.time().minute());
    };
    if (permanent)
        text += QStringLiteral(" - Permanent");
    else if (toMinute(start) == toMinute(end))
        text += QStringLiteral(" - No Duration");
    else if (start.date() == end.date())
        text += QStringLiteral(" - ") + MediumTime(end.time());
    else if (end.time().hour() == 0)
        // An end at midnight closes the day before: show that last day (an end at 00:30
        // shows the day before with its time, as the hour alone decides).
        text += QStringLiteral(" Through ") + GeneralDate(end.addDays(-1));
    else
        text += QStringLiteral(" Until ") + GeneralDate(end);
    return text;
}

QString FindExistingFile(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    const QString dir = FolderOfPath(p);
    const QString name = p.mid(slash + 1);
    if (name.isEmpty())
        return {};

    const bool wildcard = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    if (!wildcard) {
        const QFileInfo exact(p);
        if (exact.isFile() && !name.startsWith(QLatin1Char('.')))
            return p;
    }
    const QString found = FolderFiles(dir).find(name);
    if (found.isEmpty())
        return {};
    return slash < 0 ? found : p.left(slash + 1) + found;
}

bool FileExists(const QString &path)
{
    return !FindExistingFile(path).isEmpty();
}

QString ReadTextFile(const QString &path)
{
    const QString found = FindExistingFile(path);
    if (found.isEmpty() || !LiesInItsFolder(found))
        return {};
    // The data folder is shared: a file grown beyond any text's size is not read into every
    // program that looks at it (the hold file is looked at on a timer).
    // The link, if it is one, was found to lead to a file of the same folder.
    const BoundedRead read = ReadBoundedFile(found, MaxTextFileBytes, LinkAtName::Follow);
    if (read.status != BoundedRead::Read)
        return {};
    const QByteArray &bytes = read.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Files written by today's editors are UTF-8; older ones are Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return IniFile::decodeCp1252(bytes);
}

bool LiesInItsFolder(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString target = info.canonicalFilePath();
    return !folder.isEmpty() && target.startsWith(folder + QLatin1Char('/'));
}

QString WithBackslash(const QString &path)
{
    if (path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('\\');
}

QString CollectionKey(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull()) {
        if (ok)
            *ok = false;
        return {};
    }
    QString text;
    bool numeric = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A boolean counts as a number (True is -1) but reads as "True"/"False".
        text = BoolText(value.toBool());
        numeric = true;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = NumberText(value.toDouble());
        numeric = true;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        text = value.toString();
        numeric = true;
        break;
    case QMetaType::QDateTime:
        text = GeneralDate(value.toDateTime());
        break;
    case QMetaType::QDate:
        text = GeneralDate(value.toDate());
        break;
    default:
        text = value.toString();
        numeric = ReadsAsNumber(text);
        break;
    }
    return numeric ? QLatin1Char('<') + text + QLatin1Char('>') : text;
}

void NotifyStandardNotes(const QString &)
{
    // Picking a standard note for a reservation stores nothing here; the picker's caller
    // adds the notes itself.
}
