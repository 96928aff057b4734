/*
 * Brings serial port errors and the adaptor's own outcomes into one set of result numbers, and
 * gives each number its text. An error of QSerialPort passes through fromSerialError() first, and
 * the number it returns can then go to text(). Neither function keeps any state.
 */
#include "AdaptorResult.h"

// Takes a plain int, so a number outside the listed results is accepted too and gets the general
// text of the default branch, not that of Unknown.
QString AdaptorResult::text(int number)
{
    switch (number) {
    case Done: return QStringLiteral("Done");
    case Unknown: return QStringLiteral("Unknown error");
    case MissingInformation: return QStringLiteral("Missing Information");
    case ContactLost: return QStringLiteral("Contact Lost with MCA");
    case InvalidDialString: return QStringLiteral("A number to dial holds a character that is no telephone key");
    case Overflow: return QStringLiteral("Overflow");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case InvalidPort: return QStringLiteral("Invalid port number");
    case PortOpen: return QStringLiteral("Port already open");
    case PortInUse: return QStringLiteral("The port is in use by another program, or may not be opened");
    case PortNotOpen: return QStringLiteral("Operation valid only when the port is open");
    case SetStateFailed: return QStringLiteral("Could not set comm state");
    case ReadFailed: return QStringLiteral("Error reading comm device");
    case WriteFailed: return QStringLiteral("Error writing comm device");
    case PortGone: return QStringLiteral("The comm device was removed or became unavailable");
    case WriteTimedOut: return QStringLiteral("Write to the comm device timed out");
    case SerialUnknown: return QStringLiteral("Unknown comm device error");
    case Busy: return QStringLiteral("The adaptor is busy with another dial sequence");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

int AdaptorResult::fromSerialError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError: return Done;
    case QSerialPort::DeviceNotFoundError: return InvalidPort;
    // Qt reports this both for a port held by another process and for missing rights, which is why
    // the text of PortInUse names both.
    case QSerialPort::PermissionError: return PortInUse;
    // Qt's OpenError means that this port object is already open, not that opening failed in
    // general.
    case QSerialPort::OpenError: return PortOpen;
    case QSerialPort::NotOpenError: return PortNotOpen;
    case QSerialPort::WriteError: return WriteFailed;
    case QSerialPort::ReadError: return ReadFailed;
    case QSerialPort::ResourceError: return PortGone;
    case QSerialPort::UnsupportedOperationError: return SetStateFailed;
    case QSerialPort::TimeoutError: return WriteTimedOut;
    case QSerialPort::UnknownError: return SerialUnknown;
    }
    // Reached only by a value outside the cases above. With no default branch, a compiler can warn
    // when an enumerator is not handled.
    return SerialUnknown;
}
