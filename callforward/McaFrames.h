#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The byte frames of the MCA telephone adaptor, which turns them into key presses on the
// telephone that hangs on it. Every frame is three bytes; the probe asks whether the adaptor
// is there and only the exact reply counts as an answer.
class McaFrames
{
public:
    static QByteArray probe();
    static QByteArray probeReply();
    static QByteArray start(int n);
    static QByteArray keyDown(int key);
    static QByteArray keyUp(int key);
    static QByteArray end();
    // "AT" and "ATTSP!", each with CR LF: sent when the adaptor does not answer the probe.
    static QByteArray firstSetupLine();
    static QByteArray secondSetupLine();
    static QByteArray ctrlZ();

    // The key of a dial-string character: 0 to 9 for the digits, 10 for "*", 11 for "#";
    // -1 for every other character.
    static int keyOf(QChar ch);
    // Whether every character of the text is one a dial string may hold: a key, the pause
    // "," or the separators "-", "(" and ")". Anything else (a letter, a blank) is no key on
    // the telephone, and dialling it as some other key would reach a wrong extension.
    static bool isDialable(const QString &text);
};
