#pragma once

// The error numbers of a report-file run, as the report control hands them to its caller
// (LastErrorNumber); 0 is a run without error. Each comes with a text that names the file,
// the line or the field at fault.
namespace ReportFileError {
enum Number {
    None = 0,
    FileNotFound = 501,   // no file of that name in the folder
    FileUnreadable = 502, // not a plain file, outside its folder, or cannot be read
    FileTooLarge = 503,
    WrongFormat = 504,   // not a report definition of ours (another program's file, garbage)
    BadDefinition = 505, // a definition with a line we cannot read
    BadSource = 506,     // the source is missing from the database or cannot be read
    BadFormula = 507,    // the selection formula cannot be read
    UnknownField = 508,  // a field or formula field that the source does not have
    DatabaseFailed = 509,
    OutputFailed = 510,
    BadDestination = 511,
};
}
