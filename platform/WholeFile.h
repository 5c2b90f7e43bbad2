// WholeFile  Reading a document or a cache whole, within a size its format can hold and a time
// the window can wait, without waiting for a writer that never comes.
//
// An ordinary open of a named pipe waits until some program opens it for writing, for ever when
// none does, and an ordinary read of a pipe or a terminal waits for as long as its writer holds
// it open; a device such as /dev/zero never ends. This read never waits for an open, takes at
// most one byte more than the caller's limit, and gives a pipe or a device at most the caller's
// wait, counted from the open, to send everything and end. A regular file never waits: it is read
// as it stands.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

namespace WholeFile {

enum class Outcome {
    Read,        // `bytes` holds everything the file holds, at most the limit
    Unreadable,  // no such file, it cannot be opened or read, it is a folder, or it is a pipe
                 // or a device that nothing writes to
    TooLarge,    // the file holds more bytes than the limit
    NotEnded,    // a pipe or a device whose writer had not ended it when the wait was over
};

// The longest a read waits for a pipe's or a device's writer.
inline constexpr std::chrono::milliseconds kWait{1000};

// Reads everything the file `path` names holds into `bytes`, when that is at most `limit` bytes.
// Any other outcome leaves `bytes` empty. Memory grows with what is read, never with `limit`.
// An empty regular file is Read with no bytes.
Outcome Read(const QString& path, QByteArray* bytes, qsizetype limit,
             std::chrono::milliseconds wait = kWait);

}  // namespace WholeFile
