// PseudoTerminal  A new pseudo-terminal whose slave side a test can open by its path, as a user
// might choose /dev/tty as a document: nothing is ever typed into it, and it stays open, so a
// read of it waits for as long as the object lives.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QFile>
#include <QString>

class PseudoTerminal {
  public:
    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        if (const char* name = ::ptsname(master)) slave = QFile::decodeName(name);
    }
    ~PseudoTerminal() {
        if (master >= 0) ::close(master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The slave side's path; "" when no pseudo-terminal could be made.
    const QString& Path() const { return slave; }

  private:
    int master = -1;
    QString slave;
};
