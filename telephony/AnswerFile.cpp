#include "AnswerFile.h"

#include "IniFile.h"
#include "SwitchFiles.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Telephony {

Result<std::optional<AnswerFile>> AnswerFile::claimNext(const QString &directory, const QString &claimer)
{
    QList<QByteArray> names;
    if (!ListFiles(directory, QByteArrayLiteral(".ANS"), &names))
        return Outcome::failed(QStringLiteral("The data directory ") + directory + QStringLiteral(" cannot be listed"),
                               76);
    const QByteArray nativeDir = QFile::encodeName(directory);
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray from = ListedEntryPath(nativeDir, name);
        if (from.isEmpty())
            continue;
        const QByteArray to = from + '.' + QFile::encodeName(claimer) + ".claimed";
        // The rename is the claim: whoever renames first handles the answer.
        if (::rename(from.constData(), to.constData()) != 0)
            continue;
        AnswerFile answer;
        answer.m_name = QFile::decodeName(name);
        answer.m_path = QFile::decodeName(to);
        answer.m_readable = ReadSmallFile(to, MaxBytes, &answer.m_bytes) == SmallFile::Read;
        if (!answer.m_readable)
            answer.m_bytes.clear();
        return std::optional<AnswerFile>(answer);
    }
    return std::optional<AnswerFile>();
}

QString AnswerFile::value(const QString &section, const QString &key, const QString &def) const
{
    IniFile contents{QString()};
    contents.setData(m_bytes);
    const QString value = contents.profileString(section, key, def);
    return value.isNull() ? QString(QLatin1String("")) : value;
}

Outcome AnswerFile::dispose() const
{
    const QByteArray path = QFile::encodeName(m_path);
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        return Outcome::failed(QStringLiteral("The answer ") + m_path + QStringLiteral(" cannot be deleted: ")
                                   + QString::fromLocal8Bit(std::strerror(errno)),
                               75);
    return Outcome::done();
}

} // namespace Telephony
