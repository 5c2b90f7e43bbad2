// WholeFile  Whole reads bounded in size and in time, that never wait for a writer to appear.
#include "platform/WholeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <climits>

namespace WholeFile {

namespace {

using Clock = std::chrono::steady_clock;

// The descriptor of one read, closed when the read ends.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

// read(2), retried when a signal interrupts it.
ssize_t ReadSome(int fd, char* buffer, size_t size) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Waits until `fd` has bytes, an end or an error to give; false when `deadline` passes first.
bool WaitForInput(int fd, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, int(std::min<decltype(left)>(left, INT_MAX)));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

Outcome ReadOpen(int fd, QByteArray* bytes, qsizetype limit, Clock::time_point deadline) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return Outcome::Unreadable;
    // A regular file is read as it stands, without waiting; one that already holds more than the
    // limit is refused before a byte is read. Its size is no more than that: it may still grow.
    const bool regular = S_ISREG(info.st_mode);
    if (regular && info.st_size > limit) return Outcome::TooLarge;
    char buffer[65536];
    for (bool first = true;; first = false) {
        // One byte past the limit is enough to tell a file that holds more.
        const qsizetype room = limit - bytes->size();
        const size_t want = room < qsizetype(sizeof buffer) ? size_t(room) + 1 : sizeof buffer;
        const ssize_t n = ReadSome(fd, buffer, want);
        if (n > 0) {
            if (n > room) return Outcome::TooLarge;
            bytes->append(buffer, n);
            // A writer that keeps sending below the limit is not waited for either.
            if (!regular && Clock::now() >= deadline) return Outcome::NotEnded;
        } else if (n == 0) {
            // A pipe or a device that ends at once has nothing writing to it: no document.
            return first && !regular ? Outcome::Unreadable : Outcome::Read;
        } else if (regular || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return Outcome::Unreadable;
        } else if (!WaitForInput(fd, deadline)) {
            // A writer holds the pipe (or the terminal) open without ending what it sends.
            return Outcome::NotEnded;
        }
    }
}

}  // namespace

Outcome Read(const QString& path, QByteArray* bytes, qsizetype limit,
             std::chrono::milliseconds wait) {
    const Clock::time_point deadline = Clock::now() + wait;
    bytes->clear();
    if (path.isEmpty() || limit < 0) return Outcome::Unreadable;
    const QByteArray name = QFile::encodeName(path);
    // Neither the open of a pipe nor of a terminal waits; a terminal never becomes this
    // process's controlling terminal.
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Outcome::Unreadable;
    const Descriptor file(fd);
    const Outcome outcome = ReadOpen(file.fd, bytes, limit, deadline);
    if (outcome != Outcome::Read) bytes->clear();
    return outcome;
}

}  // namespace WholeFile
