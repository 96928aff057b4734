#pragma once

#include <QSerialPort>
#include <QString>

// The result codes of the adaptor driver's operations and the text of each error number.
//
// -1 is done and 0 a failure without an error (the adaptor did not answer after the set-up);
// 32767, 32766 and 32765 are the driver's own refusals; every other number is an error of the
// serial port, numbered here once so that the log of every site says the same for the same
// fault. Every number fits in 16 bits, the width of the dial operations' results.
class AdaptorResult
{
public:
    enum Code {
        Done = -1,
        Unknown = 0,
        MissingInformation = 32767, // a value to dial is empty; nothing was sent
        ContactLost = 32766,        // the adaptor did not answer the probe; nothing was dialled
        InvalidDialString = 32765,  // a value holds a character that is no key; nothing was sent
        Overflow = 6,
        TypeMismatch = 13,
        InvalidPort = 8002, // no such device
        PortOpen = 8005,    // this driver already holds it open
        PortInUse = 8010,   // another program holds it, or it may not be opened
        PortNotOpen = 8012, // a frame or a read without an open port
        SetStateFailed = 8015,
        ReadFailed = 8020,
        WriteFailed = 8021,
        PortGone = 8022, // the device went away while open
        WriteTimedOut = 8023,
        SerialUnknown = 8024,
        Busy = 8025, // a dial sequence or set-up is already running
    };

    // The text of an error number, as the log and an answer file's MESSAGE give it.
    static QString text(int number);
    // The number of a serial port error.
    static int fromSerialError(QSerialPort::SerialPortError error);
};
