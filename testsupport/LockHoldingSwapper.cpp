/*
 * Sends two commands to a child program whose handler keeps the lock object between them, so
 * hold() must come first for the swap to happen under the lock.
 */
#include "LockHoldingSwapper.h"

#include "WriterLock.h"

#include <memory>

#include <cstdio>
#include <unistd.h>

LockHoldingSwapper::LockHoldingSwapper(uid_t uid, gid_t group, const QString &lock, const QString &guarded,
                                       const QByteArray &name, const QByteArray &target)
    : m_program(uid, group, [lock, guarded, name, target, held = std::shared_ptr<WriterLock>()](const QByteArray &command) mutable -> QByteArray {
          if (command == "hold") {
              held = std::make_shared<WriterLock>(lock, guarded, WriterLock::DefaultStaleMs);
              const Outcome taken = held->take(0);
              return taken ? "held" : taken.reason().toUtf8();
          }
          const QByteArray swapped = name + ".swapped";
          // A symlink cannot be made over an existing name, so it is made beside it and renamed
          // onto it. On failure the lock stays held.
          if (::symlink(target.constData(), swapped.constData()) != 0 || ::rename(swapped.constData(), name.constData()) != 0)
              return "not swapped";
          held.reset();
          return "swapped";
      })
{
}

QByteArray LockHoldingSwapper::hold()
{
    return m_program.ask("hold");
}

QByteArray LockHoldingSwapper::swapAndLetGo()
{
    return m_program.ask("swap");
}
