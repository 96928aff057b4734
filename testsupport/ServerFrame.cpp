/*
 * Runs xwininfo and xprop on a window's native id, picks the numbers out of what they print and
 * joins them into an outer frame and an inner size. Both public functions make the whole query
 * anew, so two calls may see the window at different moments.
 */
#include "ServerFrame.h"

#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <utility>

namespace {

// A number that a line of `text` gives after `label`; -1 when none does.
int numberAfter(const QString &text, const QString &label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False also when the program could not start; the empty text then matches no pattern, and the
    // caller ends with an empty result.
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

std::pair<QRect, QSize> serverFrameAndSize(QWidget *window)
{
    const QString id = QString::number(window->winId());
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QString extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(extents);
    if (!frame.hasMatch() || !info.contains(QLatin1String("Map State: IsViewable")))
        return {};
    const int left = frame.captured(1).toInt();
    const int right = frame.captured(2).toInt();
    const int top = frame.captured(3).toInt();
    const int bottom = frame.captured(4).toInt();
    const int x = numberAfter(info, QStringLiteral("Absolute upper-left X:"));
    const int y = numberAfter(info, QStringLiteral("Absolute upper-left Y:"));
    const int width = numberAfter(info, QStringLiteral("Width:"));
    const int height = numberAfter(info, QStringLiteral("Height:"));
    // A frame without a top edge counts as not framed yet; a missing width or height arrives here
    // as -1.
    if (top == 0 || width <= 0 || height <= 0)
        return {};
    // With the window at (101, 124), sized 300x200, and extents 1, 1, 24, 1, the frame is (100,
    // 100), 302x225.
    return {QRect(x - left, y - top, width + left + right, height + top + bottom), QSize(width, height)};
}

} // namespace

QRect ServerFrame(QWidget *window)
{
    return serverFrameAndSize(window).first;
}

QSize ServerSize(QWidget *window)
{
    return serverFrameAndSize(window).second;
}
