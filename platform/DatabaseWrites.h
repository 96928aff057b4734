#pragma once

// While `refused`, this process writes nothing into any database: every open connection of
// the calling thread, and every one opened later, is made query-only, so that a write fails
// (ReadOnly, saying that nothing is stored as the program ends) whoever asks for it. An end
// that must store nothing (the database may be half made by an update) sets it as it decides
// to end; tests lift it again.
void RefuseDatabaseWrites(bool refused);
