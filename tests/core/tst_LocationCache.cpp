// tst_LocationCache  "Quorvex Locations.txt": its line layout, the names' bytes, the files it
// cannot read or write, and the rule that a stored list is never replaced by an empty one.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/App.h"
#include "engine/LocationCache.h"
#include "engine/LocationName.h"
#include "support/FileSizeLimit.h"
#include "support/TestMain.h"
#include "support/UserPermissions.h"

namespace {

// Returns "<missing>" when the file cannot be opened, so an absent file never compares equal to an
// empty one, for example the single "\n" that writeLayout expects.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first, so this also works for LocationCache::Path() and for paths whose
// folder the test has not made yet.
void writeFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The folder starts as "<untouched>" so that a test can tell whether Read assigned it; a failed
// read must leave it as it was.
struct ReadResult {
    bool ok = false;
    QString folder = QStringLiteral("<untouched>");
    QList<QByteArray> names;  // as command bytes
};

// Read calls the lambda once for each name, in file order, and each name is turned back into
// command bytes so that rows compare raw bytes rather than decoded text; ok is whatever Read
// returns.
ReadResult readCache(const QString& path) {
    ReadResult r;
    r.ok = LocationCache::Read(path, r.folder, [&r](const QString& name) {
        r.names.append(LocationName::ToCommandBytes(name));
    });
    return r;
}

}  // namespace

class tst_LocationCache : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void readLayout_data();
    void readLayout();
    void unreadable();
    void longestCache();
    void roundTripKeepsBytes_data();
    void roundTripKeepsBytes();
    void writeLayout();
    void writeFailureKeepsOldFile();
    void fullDiskKeepsOldFile();
    void emptyListNeverReplacesStoredNames();

    void appReadLocations();
    void appWriteLocations();

  private:
    // A fresh temporary folder is made in init and destroyed in cleanup, so no cache file written
    // by one test reaches the next.
    std::unique_ptr<QTemporaryDir> dir;
    QString cachePath() const { return dir->filePath(LocationCache::FileName); }
};

// The app tests read and write the shared LocationCache::Path() rather than the temporary folder,
// so any file left there is removed before each test.
void tst_LocationCache::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QFile::remove(LocationCache::Path());
}

void tst_LocationCache::cleanup() {
    QFile::remove(LocationCache::Path());
    dir.reset();
}

// Each row gives the raw file bytes, the folder expected from the first line, and the names
// expected from the lines after it, in order.
void tst_LocationCache::readLayout_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QList<QByteArray>>("names");
    using L = QList<QByteArray>;
    QTest::newRow("folder and names")
        << QByteArray("/x/Resources\nA\nB\n") << QStringLiteral("/x/Resources") << L{"A", "B"};
    QTest::newRow("folder line only") << QByteArray("/x\n") << QStringLiteral("/x") << L{};
    // Even a zero-byte file counts as a successful read: the folder is set to an empty string
    // rather than left "<untouched>", and no name is delivered.
    QTest::newRow("empty file") << QByteArray() << QString() << L{};
    QTest::newRow("empty folder line") << QByteArray("\nA\n") << QString() << L{"A"};
    QTest::newRow("empty line in the middle is a name")
        << QByteArray("/x\nA\n\nB\n") << QStringLiteral("/x") << L{"A", "", "B"};
    QTest::newRow("last line without line end")
        << QByteArray("/x\nA\nB") << QStringLiteral("/x") << L{"A", "B"};
    QTest::newRow("blanks kept, nothing sorted or merged")
        << QByteArray("/x\n  Zeta  \nAlpha\nAlpha\n") << QStringLiteral("/x")
        << L{"  Zeta  ", "Alpha", "Alpha"};
    QTest::newRow("CRLF line ends") << QByteArray("/x\r\nA\r\n") << QStringLiteral("/x") << L{"A"};
    // Both byte order marks before the folder are dropped, but the one that opens the second line
    // is kept as part of the name.
    QTest::newRow("byte order marks before the folder are not part of it")
        << QByteArray(
               "\xEF\xBB\xBF\xEF\xBB\xBF/x\n\xEF\xBB\xBF"
               "A\n")
        << QStringLiteral("/x")
        << L{"\xEF\xBB\xBF"
             "A"};
    // Trace: "/x\r\r\n" loses both CRs and gives "/x"; "A\r\r\n" gives "A"; the unterminated
    // "B\rC\r\r" loses only its trailing CRs at the end of file and keeps the inner one, giving
    // "B\rC".
    QTest::newRow("every CR before a line end belongs to it")
        << QByteArray("/x\r\r\nA\r\r\nB\rC\r\r") << QStringLiteral("/x") << L{"A", "B\rC"};
}

void tst_LocationCache::readLayout() {
    QFETCH(QByteArray, file);
    QFETCH(QString, folder);
    QFETCH(QList<QByteArray>, names);
    writeFile(cachePath(), file);
    const ReadResult r = readCache(cachePath());
    QVERIFY(r.ok);
    QCOMPARE(r.folder, folder);
    QCOMPARE(r.names, names);
}

// A missing file, a folder in the file's place, an empty path and a file without read permission
// must all make Read return false, leave the folder "<untouched>" and deliver no names.
void tst_LocationCache::unreadable() {
    ReadResult r = readCache(cachePath());  // no file
    QVERIFY(!r.ok);
    QCOMPARE(r.folder, QStringLiteral("<untouched>"));
    QVERIFY(r.names.isEmpty());

    QVERIFY(QDir().mkpath(cachePath()));  // a folder of that name
    r = readCache(cachePath());
    QVERIFY(!r.ok);
    QCOMPARE(r.folder, QStringLiteral("<untouched>"));

    QVERIFY(!readCache(QString()).ok);  // no preferences folder

    // A file without read permission, for root too.
    QVERIFY(QDir(cachePath()).removeRecursively());
    writeFile(cachePath(), "/x\nA\n");
    // The file is made write-only for its owner, and the read happens while the UserPermissions
    // object exists and reports itself valid.
    QVERIFY(QFile::setPermissions(cachePath(), QFileDevice::WriteOwner));
    {
        UserPermissions permissions;
        QVERIFY(permissions.isValid());
        r = readCache(cachePath());
    }
    QVERIFY(!r.ok);
    QCOMPARE(r.folder, QStringLiteral("<untouched>"));
    QVERIFY(r.names.isEmpty());
}

// A cache is read whole up to the longest listing; a longer file is no cache and gives nothing.
void tst_LocationCache::longestCache() {
    // Trace: the head "/x\nA\n" is 5 bytes and the tail "\nZ\n" is 3, so the CR run fills
    // kLongestCache - 8 bytes. The run ends at the tail's line feed, which gives names A, "" and
    // Z, that is 3 names.
    QFile file(cachePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray head("/x\nA\n");
    const QByteArray tail("\nZ\n");
    file.write(head);
    // Carriage returns before a line feed end the line: one empty name, and little memory.
    file.write(QByteArray(LocationCache::kLongestCache - head.size() - tail.size(), '\r'));
    file.write(tail);
    file.close();
    QCOMPARE(file.size(), LocationCache::kLongestCache);
    ReadResult r = readCache(cachePath());
    QVERIFY(r.ok);
    QCOMPARE(r.folder, QStringLiteral("/x"));
    QCOMPARE(r.names.size(), 3);
    QCOMPARE(r.names.last(), QByteArray("Z"));

    // Two more bytes put the file just past kLongestCache. The read then fails as a whole: no
    // partial names are delivered and the folder is left untouched.
    QVERIFY(file.open(QIODevice::Append));
    file.write("Y\n");
    file.close();
    r = readCache(cachePath());
    QVERIFY(!r.ok);
    QCOMPARE(r.folder, QStringLiteral("<untouched>"));
    QVERIFY(r.names.isEmpty());
}

// Two rows hold byte sequences that are not valid UTF-8, one a character cut short and one Latin-1
// bytes, and these must still come back byte for byte.
void tst_LocationCache::roundTripKeepsBytes_data() {
    QTest::addColumn<LocationName::Charset>("charset");
    QTest::addColumn<QByteArray>("listed");
    QTest::newRow("ASCII") << LocationName::Charset::Utf8 << QByteArray("Alameda, California");
    QTest::newRow("UTF-8") << LocationName::Charset::Utf8
                           << QByteArray("\xC3\x8Ele d'Orl\xC3\xA9\x61ns, Qu\xC3\xA9\x62\x65\x63");
    QTest::newRow("UTF-8 cut inside a character") << LocationName::Charset::Utf8
                                                  << QByteArray(
                                                         "Ba\xC3\xAD"
                                                         "a de Cai\xC3");
    QTest::newRow("Latin-1 bytes under UTF-8")
        << LocationName::Charset::Utf8 << QByteArray("\xC9\x63ole du Fran\xE7\x61is");
    QTest::newRow("Latin-1") << LocationName::Charset::Latin1
                             << QByteArray(
                                    "Bah\xED"
                                    "a de C\xE1"
                                    "diz");
}

void tst_LocationCache::roundTripKeepsBytes() {
    QFETCH(LocationName::Charset, charset);
    QFETCH(QByteArray, listed);
    // Write and Read encode with the process locale, so a row only runs when its charset is the
    // locale's.
    if (LocationName::LocaleCharset() != charset)
        QSKIP("the cache uses the process locale's character set");
    // The file must hold the folder through QFile::encodeName, then each name followed by "\n";
    // the trailing empty name is why the file ends in "\n\n".
    const QString name = LocationName::FromListing(listed);
    const QString folder = QStringLiteral("/opt/xtide folder/Resources");
    QVERIFY(
        LocationCache::Write(cachePath(), folder, {QStringLiteral("Before"), name, QString()}, 3));
    QCOMPARE(contentsOf(cachePath()), QFile::encodeName(folder) + "\nBefore\n" + listed + "\n\n");
    const ReadResult r = readCache(cachePath());
    QCOMPARE(r.folder, folder);
    QCOMPARE(r.names, (QList<QByteArray>{"Before", listed, ""}));
}

// The callback is counted once for each name written: 0 names here, 2 below.
void tst_LocationCache::writeLayout() {
    int lines = 0;
    const auto count = [&lines] { ++lines; };
    // With count 0, both entries are ignored and only the empty folder line is written.
    QVERIFY(LocationCache::Write(cachePath(), QString(), {QString(), QString()}, 0, count));
    QCOMPARE(contentsOf(cachePath()), QByteArray("\n"));
    QCOMPARE(lines, 0);

    // Only entries 0 .. count - 1 are written; a count past the list is held to it.
    QVERIFY(LocationCache::Write(cachePath(), QStringLiteral("/x"),
                                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2,
                                 count));
    QCOMPARE(contentsOf(cachePath()), QByteArray("/x\nA\nB\n"));
    QCOMPARE(lines, 2);
    QVERIFY(LocationCache::Write(cachePath(), QStringLiteral("/y"), {QStringLiteral("A")}, 5));
    QCOMPARE(contentsOf(cachePath()), QByteArray("/y\nA\n"));

    // A missing preferences folder is made.
    const QString deeper = dir->filePath(QStringLiteral("new/prefs/") + LocationCache::FileName);
    QVERIFY(LocationCache::Write(deeper, QStringLiteral("/x"), {QStringLiteral("A")}, 1));
    QCOMPARE(contentsOf(deeper), QByteArray("/x\nA\n"));
}

void tst_LocationCache::writeFailureKeepsOldFile() {
    // An empty path must make Write fail.
    QVERIFY(!LocationCache::Write(QString(), QStringLiteral("/x"), {QStringLiteral("A")}, 1));

    // The cache's folder is a plain file: nothing can be created below it.
    const QString blocker = dir->filePath(QStringLiteral("blocker"));
    writeFile(blocker, "x");
    QVERIFY(!LocationCache::Write(blocker + QLatin1Char('/') + LocationCache::FileName,
                                  QStringLiteral("/x"), {QStringLiteral("A")}, 1));
    // The blocking file keeps its single byte, so the failed Write left it alone.
    QCOMPARE(contentsOf(blocker), QByteArray("x"));

    // A folder and a file without write permission, for root too.
    writeFile(cachePath(), "/old\nA\n");
    // The folder allows reading and listing but no writing, and the file is read-only, so Write
    // can neither replace the file nor open it for writing.
    QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(QFile::setPermissions(cachePath(), QFileDevice::ReadOwner));
    bool written = true;
    {
        UserPermissions permissions;
        QVERIFY(permissions.isValid());
        written =
            LocationCache::Write(cachePath(), QStringLiteral("/new"), {QStringLiteral("B")}, 1);
    }
    // Write permission is restored before the checks, because a failing QVERIFY returns at once
    // and the temporary folder must still be removable in cleanup.
    QFile::setPermissions(dir->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(contentsOf(cachePath()), QByteArray("/old\nA\n"));
}

// A disk that fills while the cache is written: the write fails and the earlier cache stays whole
// (the last piece of the file is written only when it is committed).
void tst_LocationCache::fullDiskKeepsOldFile() {
    writeFile(cachePath(), "/old\nA\n");
    QStringList names;
    // The 100 lines "Station 0" to "Station 99" add up to far more than the limit given to
    // FileSizeLimit, so Write runs into that limit partway through.
    for (int i = 0; i < 100; ++i) names << QStringLiteral("Station %1").arg(i);
    bool written = true;
    {
        FileSizeLimit disk(64);
        if (!disk.isValid()) QSKIP("the file size limit cannot be set here");
        written = LocationCache::Write(cachePath(), QStringLiteral("/new"), names, names.size());
    }
    QVERIFY(!written);
    QCOMPARE(contentsOf(cachePath()), QByteArray("/old\nA\n"));
}

// Write with count 0 returns false and leaves the file alone when the stored file has at least one
// name line.
void tst_LocationCache::emptyListNeverReplacesStoredNames() {
    writeFile(cachePath(), "/old\nA\nB\n");
    QVERIFY(!LocationCache::Write(cachePath(), QStringLiteral("/new"), {}, 0));
    QCOMPARE(contentsOf(cachePath()), QByteArray("/old\nA\nB\n"));

    // A stored list holding one empty name is still a list.
    writeFile(cachePath(), "/old\n\n");
    QVERIFY(!LocationCache::Write(cachePath(), QStringLiteral("/new"), {}, 0));
    QCOMPARE(contentsOf(cachePath()), QByteArray("/old\n\n"));

    // Only the folder line stored: nothing to lose, the file is written.
    writeFile(cachePath(), "/old\n");
    QVERIFY(LocationCache::Write(cachePath(), QStringLiteral("/new"), {}, 0));
    QCOMPARE(contentsOf(cachePath()), QByteArray("/new\n"));

    // A non-empty list replaces a stored one.
    writeFile(cachePath(), "/old\nA\nB\n");
    QVERIFY(LocationCache::Write(cachePath(), QStringLiteral("/new"), {QStringLiteral("C")}, 1));
    QCOMPARE(contentsOf(cachePath()), QByteArray("/new\nC\n"));
}

// With no file, ReadLocations sets nlocations to 0 but keeps the folder it already had.
void tst_LocationCache::appReadLocations() {
    App app;
    app.xtideFolder = QStringLiteral("/kept");
    app.locations = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                     QStringLiteral("d")};
    app.nlocations = 4;
    app.ReadLocations();  // no file
    QCOMPARE(app.nlocations, 0);
    QCOMPARE(app.xtideFolder, QStringLiteral("/kept"));

    // Trace: "/from/cache\nAlameda\n\n" gives the folder "/from/cache" and the names "Alameda" and
    // "", so nlocations is 2 and only indexes 0 and 1 are overwritten.
    writeFile(LocationCache::Path(), "/from/cache\nAlameda\n\n");
    app.ReadLocations();
    QCOMPARE(app.xtideFolder, QStringLiteral("/from/cache"));
    QCOMPARE(app.nlocations, 2);
    // Entries past the count are neither part of the list nor cleared.
    QCOMPARE(app.locations, (QStringList{QStringLiteral("Alameda"), QString(), QStringLiteral("c"),
                                         QStringLiteral("d")}));

    // Six names are more than the four entries the list holds, so the list grows to at least six
    // and index 5 is "F".
    writeFile(LocationCache::Path(), "/f\nA\nB\nC\nD\nE\nF\n");
    app.ReadLocations();
    QCOMPARE(app.nlocations, 6);
    QCOMPARE(app.locations.at(5), QStringLiteral("F"));
}

void tst_LocationCache::appWriteLocations() {
    App app;
    // init removed any stored file, so the empty-list rule does not block this write, and the file
    // is just the empty folder line.
    app.WriteLocations();  // nothing held, nothing stored: the one empty folder line
    QCOMPARE(contentsOf(LocationCache::Path()), QByteArray("\n"));

    app.xtideFolder = QStringLiteral("/x");
    // Only the first nlocations entries are written, so "stale" never reaches the file.
    app.locations = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("stale")};
    app.nlocations = 2;
    app.WriteLocations();
    QCOMPARE(contentsOf(LocationCache::Path()), QByteArray("/x\nA\nB\n"));

    // A second App reads what the first one wrote back through ReadLocations.
    App reader;
    reader.ReadLocations();
    QCOMPARE(reader.xtideFolder, QStringLiteral("/x"));
    QCOMPARE(reader.nlocations, 2);
    QCOMPARE(reader.locations.mid(0, 2), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

QUORVEX_TEST_MAIN(tst_LocationCache)
#include "tst_LocationCache.moc"
