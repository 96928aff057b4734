#pragma once

// While `refused`, this process writes nothing into any database: every connection, on every
// thread, is made query-only before its next statement (on its own thread, which alone may use
// it), and every one opened later from its open, so that a write fails (ReadOnly, saying that
// nothing is stored as the program ends) whoever asks for it. An end that must store nothing
// (the database may be half made by an update) sets it as it decides to end; tests lift it
// again.
void RefuseDatabaseWrites(bool refused);
