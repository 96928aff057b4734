#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

// The demo site as scripts/make-demo.sh makes it for a user, in a throw-away folder: the
// demo's data, DKR.INI, the per-user store with its floor pictures and part-day setting, the
// outbox. Journeys start the programs on it exactly as the README's start lines do. One
// thing differs: DKR.INI gives the MCA adaptor short pauses (CallForward/KeyPause 0.05 s,
// RecordPause 0), where a user's demo keeps a telephone set's; no journey is about them.
//
// Making a demo takes a few seconds (the schema tool, the demo script and the floor
// pictures), so a test program shares one through shared() for every journey that leaves
// it as it found it, and makes its own for a journey that changes it.
class DemoSite
{
public:
    // The demo as made now.
    DemoSite();
    // The demo as it would be made at the local wall-clock time `madeAt` (to the minute): its
    // dates counted from then, as a test's manual clock standing at that time reads them.
    explicit DemoSite(const QDateTime &madeAt);
    ~DemoSite();
    DemoSite(const DemoSite &) = delete;
    DemoSite &operator=(const DemoSite &) = delete;

    // The one demo of this test program, made at the first call.
    static DemoSite &shared();

    bool isValid() const { return m_error.isEmpty(); }
    // Why the demo could not be made (the script's own output): empty when it was.
    QString error() const { return m_error; }

    QString root() const { return m_dir.path(); }
    QString dataDir() const;    // holds DKR.MDB and the floor pictures
    QString windowsDir() const; // DKR_WINDIR of the start lines
    QString configDir() const;  // XDG_CONFIG_HOME of the start lines
    QString databasePath() const;
    QString outboxDir() const;

    // Points DKR_WINDIR and XDG_CONFIG_HOME at this demo, as a start line does, and forgets
    // every setting and hold state read before, as a freshly started program has none.
    // The destructor puts the variables back.
    void use();

private:
    void make(const QDateTime &madeAt);

    QTemporaryDir m_dir;
    QString m_error;
    QByteArray m_oldWinDir, m_oldXdg;
    bool m_hadWinDir = false, m_hadXdg = false, m_used = false;
};
