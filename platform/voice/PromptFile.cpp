/*
 * Turns a text file of named phrases into a lookup table keyed by the case-folded name. load()
 * checks and reads the file, then hands its text to parse(), which can also be called alone with
 * text from elsewhere. Both start by emptying the table, so a failure leaves no phrases from an
 * earlier file.
 */
#include "PromptFile.h"

#include "SharedFolderFiles.h"
#include "VoiceKit.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

Outcome PromptFile::load(const QString &path)
{
    m_path = path;
    m_phrases.clear();
    const QFileInfo info(path);
    if (!info.isFile())
        return Outcome::failed(QStringLiteral("Prompt file ") + path + QStringLiteral(" not found"),
                               VoiceKit::vvpFileError);
    const BoundedRead read = ReadBoundedFile(path, MaxBytes, LinkAtName::Follow);
    if (read.status == BoundedRead::TooLarge)
        return Outcome::failed(QStringLiteral("Prompt file ") + path + QStringLiteral(" is too large"),
                               VoiceKit::vvpFileError);
    if (read.status == BoundedRead::Unreadable)
        return Outcome::failed(QStringLiteral("Prompt file ") + path + QStringLiteral(" cannot be read: ") + read.error,
                               VoiceKit::vvpFileError);
    const Outcome parsed = parse(QString::fromUtf8(read.bytes), info.absolutePath(), path);
    m_path = path;
    return parsed;
}

Outcome PromptFile::parse(const QString &text, const QString &folder, const QString &fileName)
{
    m_phrases.clear();
    m_path = fileName;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also drops the carriage return of a Windows line ending.
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // An "=" at index 0 or none at all (-1) both leave the name empty, which is refused below.
        const QString name = equals > 0 ? line.left(equals).trimmed() : QString();
        if (name.isEmpty()) {
            // One bad line empties the whole table, so no half-read file stays in use.
            m_phrases.clear();
            return Outcome::failed(QStringLiteral("Line %1 of prompt file %2 is not \"name = text\"")
                                       .arg(i + 1)
                                       .arg(fileName.isEmpty() ? QStringLiteral("(text)") : fileName),
                                   VoiceKit::vvpFileError);
        }
        QString words = line.mid(equals + 1);
        QString sound;
        // The last bar splits off the sound: "a | b | c.wav" gives the words "a | b" and the sound
        // c.wav.
        const qsizetype bar = words.lastIndexOf(QLatin1Char('|'));
        if (bar >= 0) {
            // Only the file's own name: the recording lies beside the prompt file.
            QString soundName = words.mid(bar + 1).trimmed();
            soundName.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // "..\other\hi.wav" has become "../other/hi.wav" by now, and its last section is
            // "hi.wav".
            soundName = soundName.section(QLatin1Char('/'), -1);
            if (!soundName.isEmpty() && soundName != QLatin1String(".") && soundName != QLatin1String(".."))
                sound = QDir(folder).filePath(soundName);
            words = words.left(bar);
        }
        const QString key = name.toCaseFolded();
        if (!m_phrases.contains(key))
            m_phrases.insert(key, Phrase{name, words.trimmed(), sound});
    }
    return Outcome::done();
}
