// tst_WholeFile  Whole reads of documents: regular files, what cannot be read, sources longer than
// the caller's limit, and pipes and terminals, which never make the read wait for a writer that
// does not come nor for one that does not end.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <memory>

#include "platform/WholeFile.h"
#include "support/NamedPipe.h"
#include "support/PseudoTerminal.h"
#include "support/TestMain.h"
#include "support/UserPermissions.h"

using Outcome = WholeFile::Outcome;
Q_DECLARE_METATYPE(WholeFile::Outcome)

namespace {

constexpr qsizetype kLimit = 1024 * 1024;
// Longer than any test waits for a writer that holds its pipe open; the pipe's destructor ends
// the hold sooner.
constexpr int kHeldMs = 20000;

}  // namespace

class tst_WholeFile : public QObject {
    Q_OBJECT
  private slots:
    void read_data();
    void read();
    void unreadableFile();
};

void tst_WholeFile::read_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");  // what the file holds or the writer sends
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<Outcome>("outcome");
    QByteArray large;
    for (int i = 0; large.size() < 300000; ++i) large += QByteArray::number(i) + '\n';
    const QByteArray doc("/x\nA\n");
    const QByteArray ten("0123456789");
    const qsizetype unbounded = std::numeric_limits<qsizetype>::max();
    QTest::newRow("a regular file") << "file" << doc << kLimit << Outcome::Read;
    QTest::newRow("an empty regular file") << "file" << QByteArray() << kLimit << Outcome::Read;
    QTest::newRow("a regular file larger than one read")
        << "file" << large << kLimit << Outcome::Read;
    QTest::newRow("a regular file exactly at the limit")
        << "file" << ten << qsizetype(10) << Outcome::Read;
    QTest::newRow("a regular file one byte over the limit")
        << "file" << ten + 'x' << qsizetype(10) << Outcome::TooLarge;
    QTest::newRow("a regular file over a limit larger than one read")
        << "file" << large << qsizetype(large.size() - 1) << Outcome::TooLarge;
    QTest::newRow("a limit beyond any memory is not taken up front")
        << "file" << doc << unbounded << Outcome::Read;
    QTest::newRow("no file") << "missing" << QByteArray() << kLimit << Outcome::Unreadable;
    QTest::newRow("a folder") << "folder" << QByteArray() << kLimit << Outcome::Unreadable;
    QTest::newRow("a device that gives nothing")
        << "/dev/null" << QByteArray() << kLimit << Outcome::Unreadable;
    QTest::newRow("a device that never ends")
        << "/dev/zero" << QByteArray() << kLimit << Outcome::TooLarge;
    QTest::newRow("a terminal nobody types into")
        << "terminal" << QByteArray() << kLimit << Outcome::NotEnded;
    QTest::newRow("a pipe without a writer")
        << "no writer" << QByteArray() << kLimit << Outcome::Unreadable;
    QTest::newRow("a pipe whose writer has sent and closes")
        << "sent" << doc << kLimit << Outcome::Read;
    QTest::newRow("a pipe whose writer sends later")
        << "sends later" << doc << kLimit << Outcome::Read;
    QTest::newRow("a pipe whose writer sends exactly the limit")
        << "sent" << ten << qsizetype(10) << Outcome::Read;
    QTest::newRow("a pipe whose writer sends more than the limit and holds it open")
        << "sends and holds" << ten + 'x' << qsizetype(10) << Outcome::TooLarge;
    QTest::newRow("a pipe whose writer holds it open without writing")
        << "holds" << QByteArray() << kLimit << Outcome::NotEnded;
    QTest::newRow("a pipe whose writer has sent part and holds it open")
        << "sends and holds" << doc << kLimit << Outcome::NotEnded;
}

// Each read ends with the whole contents, or with no bytes and the reason; none waits for a
// writer to come, and none waits much more than WholeFile::kWait for one to end.
void tst_WholeFile::read() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, limit);
    QFETCH(Outcome, outcome);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("document"));
    std::unique_ptr<NamedPipe> pipe;
    PseudoTerminal terminal;
    if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind.startsWith(QLatin1Char('/'))) {
        path = kind;
    } else if (kind == QLatin1String("terminal")) {
        if (terminal.Path().isEmpty()) QSKIP("no pseudo-terminal can be made here");
        path = terminal.Path();
    } else if (kind == QLatin1String("no writer")) {
        pipe = std::make_unique<NamedPipe>(path, NamedPipe::Writer::None);
    } else if (kind == QLatin1String("holds")) {
        pipe = std::make_unique<NamedPipe>(path, NamedPipe::Writer::Sends, bytes, kHeldMs);
    } else if (kind == QLatin1String("sends and holds")) {
        pipe = std::make_unique<NamedPipe>(path, NamedPipe::Writer::Sends, bytes, 0, kHeldMs);
    } else if (kind != QLatin1String("missing")) {
        const bool sent = kind == QLatin1String("sent");
        pipe = std::make_unique<NamedPipe>(path, NamedPipe::Writer::Sends, bytes, sent ? 0 : 300,
                                           sent ? 300 : 0);
        if (sent) QTest::qWait(50);
    }
    if (pipe) QVERIFY(pipe->isValid());

    QByteArray read = "untouched";
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(WholeFile::Read(path, &read, limit), outcome);
    const qint64 took = clock.elapsed();
    QVERIFY2(took < WholeFile::kWait.count() + 1000,
             qPrintable(QStringLiteral("the read took %1 ms").arg(took)));
    // What is no pipe and has ended (a regular file, a device that never ends) waits for nothing.
    if (!pipe && outcome != Outcome::NotEnded)
        QVERIFY2(took < WholeFile::kWait.count() / 2,
                 qPrintable(QStringLiteral("the read took %1 ms").arg(took)));
    QCOMPARE(read, outcome == Outcome::Read ? bytes : QByteArray());
    if (pipe) {
        QVERIFY2(!pipe->ReaderWaited(), "the read waited for a writer");
        QVERIFY(!pipe->SendFailed());
    }
}

// A file without read permission cannot be read, for root too; nor can an empty path.
void tst_WholeFile::unreadableFile() {
    QByteArray read = "untouched";
    QCOMPARE(WholeFile::Read(QString(), &read, kLimit), Outcome::Unreadable);
    QVERIFY(read.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    read = "untouched";
    Outcome outcome;
    {
        UserPermissions permissions;
        QVERIFY(permissions.isValid());
        outcome = WholeFile::Read(path, &read, kLimit);
    }
    QCOMPARE(outcome, Outcome::Unreadable);
    QVERIFY(read.isEmpty());
}

QUORVEX_TEST_MAIN(tst_WholeFile)
#include "tst_WholeFile.moc"
