// tst_LocationGetter  The location listing: the parse of listing bytes, and whole listings run
// through bash against the stand-in tide, with their failures and a getter destroyed meanwhile.
#include <signal.h>

#include <QtTest>

#include "engine/LocationGetter.h"
#include "engine/LocationName.h"
#include "support/ProcessProbe.h"
#include "support/TestMain.h"
#include "support/XTideFixture.h"

namespace {

// These are the expected events as the Events helper records them: the signal's kind, a colon,
// then its text.
const QString Started = QStringLiteral("Progress:Parsing location list started");
const QString ZeroParsed = QStringLiteral("Progress:0 locations parsed");
const QString HaveLocations = QStringLiteral("HaveLocations");
const QString NoTemporary = QStringLiteral("Error:Unable to create a temporary output file");
const QString NoList = QStringLiteral("Error:There was no location list generated");
const QString Unable = QStringLiteral("Error:Unable to get the location list");
// TooLong is the Error text a listing gives when the size bound stops tide; the failures test
// expects it just before HaveLocations.
const QString TooLong = QStringLiteral(
    "Error:Unable to get the location list: tide printed more than 64 MiB and was stopped");
// Found(18) gives "Progress:18 locations found", the last Progress event of a parse that kept 18
// names.
QString Found(int n) { return QStringLiteral("Progress:%1 locations found").arg(n); }

// A getter whose temporary and documents folders the test chooses.
class FolderGetter : public LocationGetter {
  public:
    // An empty folder string is how a row says the system gives no such folder; documents defaults
    // to empty, so most tests give only the temporary folder.
    explicit FolderGetter(const QString& temporary, const QString& documents = QString())
        : temporary(temporary), documents(documents) {}
    QString temporary, documents;

  protected:
    // The two overrides replace the getter's own folder lookups, so each listing writes under a
    // QTemporaryDir that the test can inspect and that is removed with it.
    QString TemporaryFolder() const override { return temporary; }
    QString DocumentsFolder() const override { return documents; }
};

// The events of one getter, in order; `done` after the last event a listing can raise.
struct Events {
    explicit Events(LocationGetter* getter) {
        // Every handler has `context` as its receiver, so the connections end when the Events
        // object is destroyed, even if the getter outlives it.
        QObject::connect(getter, &LocationGetter::Progress, &context,
                         [this](const QString& m) { list << QStringLiteral("Progress:") + m; });
        // An Error that does not start with the "Unable to get the location list" text (no
        // temporary folder, no list file) is the last event of its listing, so it sets done
        // itself.
        QObject::connect(getter, &LocationGetter::Error, &context, [this](const QString& m) {
            list << QStringLiteral("Error:") + m;
            // HaveLocations follows this one.
            if (!m.startsWith(QLatin1String("Unable to get the location list"))) done = true;
        });
        // HaveLocations closes both a good listing and one that failed with the "Unable" text.
        QObject::connect(getter, &LocationGetter::HaveLocations, &context, [this] {
            list << HaveLocations;
            done = true;
        });
    }
    QObject context;
    // Each entry is prefixed "Progress:" or "Error:", or is HaveLocations, so one list checks the
    // order across all three signals.
    QStringList list;
    // Tests poll this with QTRY_VERIFY_WITH_TIMEOUT; nothing sets it back to false.
    bool done = false;
};

// An XTide folder whose `tide` is a bash script.
bool WriteTideScript(const QString& folder, const QByteArray& body) {
    // The script replaces whatever `tide` the folder holds; the listing command runs it as ./tide
    // from that folder.
    QFile script(folder + QStringLiteral("/tide"));
    if (!script.open(QIODevice::WriteOnly)) return false;
    // The body goes after the shebang, so callers give only bash lines.
    script.write("#!/bin/bash\n" + body);
    script.close();
    // Owner read, write and execute only; the result tells whether the permissions were set, and a
    // failed open gives false before anything is written.
    return QFile::setPermissions(script.fileName(),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The bytes the listing command writes in `xtideFolder`, run here into a file of the test's own.
QByteArray ListingBytes(const QString& xtideFolder) {
    // The QTemporaryDir and its file are removed on return, after readAll has taken the bytes.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("listing.txt"));
    QProcess bash;
    // This is the same command string the getter builds, so the bytes are what a listing of this
    // folder writes, banner and errors included.
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), LocationGetter::LocationListCommand(xtideFolder, file)});
    // Ten seconds without an end gives empty bytes, and the callers' name checks then fail.
    if (!bash.waitForFinished(10000)) return {};
    QFile listing(file);
    return listing.open(QIODevice::ReadOnly) ? listing.readAll() : QByteArray();
}

// The private folder a listing wrote its file into, checked to lie directly in `parent`.
QString ListFolder(const LocationGetter& getter, const QString& parent) {
    // An empty outputFile or any other file name gives an empty result.
    const QFileInfo file(getter.outputFile);
    if (file.fileName() != QLatin1String("tide locations.txt")) return {};
    const QFileInfo folder(file.absolutePath());
    // The file's folder must have `parent` itself as its parent, e.g. parent/<private>/tide
    // locations.txt; the private folder's path is returned so a test can later check it was
    // removed.
    return folder.absolutePath() == QFileInfo(parent).absoluteFilePath() ? folder.absoluteFilePath()
                                                                         : QString();
}

QByteArray Fixture(const QString& name) {
    // QUORVEX_TEST_FIXTURES is a string literal, joined at compile time with the fixed subfolder.
    QFile file(QStringLiteral(QUORVEX_TEST_FIXTURES "/xtide/") + name);
    // An unreadable fixture yields the text "<missing fixture>" rather than empty bytes, so rows
    // built on it cannot match the empty-file cases.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing fixture>");
}

// The disclaimer banner tide prints first on its error output.
QByteArray Banner() {
    const QByteArray preamble = Fixture(QStringLiteral("recorded/seattle_2009-03.stderr"));
    // Everything before the first "Indexing " line; the recorded error output of a real run gives
    // the exact banner bytes.
    return preamble.left(preamble.indexOf("Indexing "));
}

// The user's XTide settings file, in a home of its own that every tide started meanwhile gets.
class UserSettingsFile {
  public:
    // HOME is saved first, whether or not a settings file is written.
    explicit UserSettingsFile(const QByteArray& settings) : saved(qgetenv("HOME")) {
        // Empty settings leave HOME alone; the destructor still writes the saved value back.
        if (settings.isEmpty()) return;
        QFile file(home.filePath(QStringLiteral(".xtide.xml")));
        if (file.open(QIODevice::WriteOnly)) file.write(settings);
        // Processes started from here inherit HOME, so tide reads .xtide.xml from this private
        // home.
        qputenv("HOME", home.path().toLocal8Bit());
    }
    // HOME is restored in the destructor body, before the members, and so `home`, are destroyed.
    ~UserSettingsFile() { qputenv("HOME", saved); }

  private:
    QTemporaryDir home;
    QByteArray saved;
};

// What the stand-in prints, as the real program does, for a gl its settings file gives but
// XTide does not take, after the banner; and the Error text that tells it.
const QByteArray GlRejected =
    "XTide Fatal Error:  NUMBER_RANGE_ERROR\n"
    "A number was out of range.\n\n"
    "Error details:\n"
    "The offending input in the ~/.xtide.xml attribute for gl was '100' (expecting a multiple of "
    "30 from -180 to 150, or 360).\n\n";
// The one-line Error text for GlRejected: the banner is dropped, line ends and blank lines become
// single spaces, and blanks inside a line, such as the two after "Error:", stay.
const QString GlRejectedText = QStringLiteral(
    "Unable to get the location list: XTide Fatal Error:  NUMBER_RANGE_ERROR A number was out of "
    "range. Error details: The offending input in the ~/.xtide.xml attribute for gl was '100' "
    "(expecting a multiple of 30 from -180 to 150, or 360).");
// The Error text of tide's missing-database failure once banner and indexing line are dropped; the
// path is the one HFILE_PATH names in the listing command.
const QString NoDatabaseText = QStringLiteral(
    "Unable to get the location list: XTide Fatal Error:  NO_HFILE_IN_PATH A search path for "
    "harmonics files was provided, but no harmonics files were found anywhere in that path.  You "
    "might need to download a harmonics file from http://www.flaterco.com/xtide/files.html. "
    "Error details: ./harmonics.tcd");

// Applies to a raw listing line the cut and trim the parse applies to a name, so a name's command
// bytes can be compared with it.
QByteArray TrimmedHead(const QByteArray& line) {
    // Only the first NameBytes bytes count; the columns after them are not part of the name.
    QByteArray head = line.left(LocationGetter::NameBytes);
    while (head.startsWith(' ')) head.remove(0, 1);
    while (head.endsWith(' ')) head.chop(1);
    // Only spaces are stripped, at both ends; a line of blanks gives empty bytes.
    return head;
}

}  // namespace

// Each slot is a Qt Test case; a slot with a _data twin runs once per row of it.
class tst_LocationGetter : public QObject {
    Q_OBJECT
  private slots:
    void parse_data();
    void parse();
    void parseStopsWhenDestroyed_data();
    void parseStopsWhenDestroyed();
    void listingCommand();

    void failureMessage_data();
    void failureMessage();

    void standInListing();
    void failures_data();
    void failures();
    void lineEndsOfTheStandIn_data();
    void lineEndsOfTheStandIn();
    void listFileGone();
    void entryOfTheListFileNameInTheWay_data();
    void entryOfTheListFileNameInTheWay();
    void twoListingsAtOnce();
    void privateListFolder();
    void noFolderForTheListFile_data();
    void noFolderForTheListFile();
    void documentsFolderWhenNoTemporary_data();
    void documentsFolderWhenNoTemporary();
    void fullListing();
    void destroyedWhileRunning();
};

// Each row gives listing bytes and the names Parse must both return and store.
void tst_LocationGetter::parse_data() {
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<QStringList>("names");
    // Names start after the marker line; the rows show the marker is found by case-sensitive
    // search anywhere in a line.
    const QByteArray marker = "Location list generated 2026-12-10  8:57 AM UTC";

    // Here "D" has no line end and is lost; banner, marker and the blank line give no names.
    QTest::newRow("final line without line end is dropped")
        << QByteArray("banner\n" + marker + "\n\nA\nB\nC\nD") << QStringList{"A", "B", "C"};
    QTest::newRow("no marker") << QByteArray("A\nB\n") << QStringList{};
    QTest::newRow("empty text") << QByteArray() << QStringList{};
    // The marker alone gives no names, and the parse then raises no "0 locations parsed" event.
    QTest::newRow("marker only") << QByteArray(marker + "\n") << QStringList{};
    QTest::newRow("lines before the marker give no names")
        << QByteArray("Seattle\n\n" + marker + "\nA\n") << QStringList{"A"};
    QTest::newRow("CR LF ends one line")
        << QByteArray("banner\r\n" + marker + "\r\n\r\nA  \r\nB\r\n") << QStringList{"A", "B"};
    // With CR as the only line end, the empty line between A and B is skipped.
    QTest::newRow("CR alone") << QByteArray(marker + "\rA\r\rB\r") << QStringList{"A", "B"};
    // The CR makes CR the line end, so the first line is the marker, a line feed and "A", and
    // holds the marker; only B after it is a name.
    QTest::newRow("a CR anywhere makes CR the line end")
        << QByteArray(marker + "\nA\rB\r") << QStringList{"B"};
    // Lines cut at CR are the marker, "Abc\nDef", "  \nGhi" and "Jkl"; each name is what comes
    // before its line feed, trimmed, giving "Abc", "" and "Jkl".
    QTest::newRow("a line feed inside a CR-cut line ends its name")
        << QByteArray(marker + "\rAbc\nDef\r  \nGhi\rJkl\r") << QStringList{"Abc", "", "Jkl"};
    // The empty line is skipped; the three blanks trim to an empty name.
    QTest::newRow("blank line gives an empty name, empty line none")
        << QByteArray(marker + "\n\n   \nA\n") << QStringList{"", "A"};
    QTest::newRow("blanks around the name are removed")
        << QByteArray(marker + "\n  Seattle, Washington   \n")
        << QStringList{"Seattle, Washington"};
    // The name field is the first 52 bytes; the "Ref" column after them is dropped, then trailing
    // blanks are trimmed.
    QTest::newRow("columns after byte 52 are dropped")
        << QByteArray(marker +
                      "\nSeattle, Puget Sound, Washington                    Ref 47.6026 N\n")
        << QStringList{"Seattle, Puget Sound, Washington"};
    QTest::newRow("a name is cut at byte 52")
        << QByteArray(marker + "\n" + QByteArray(60, 'x') + "\n")
        << QStringList{QString(52, QLatin1Char('x'))};
    QTest::newRow("marker in other letter case is not one")
        << QByteArray("location list generated\nA\n") << QStringList{};
    // The marker line itself never gives a name, whatever text surrounds the marker.
    QTest::newRow("marker inside a longer line")
        << QByteArray("-- " + marker + " --\nA\n") << QStringList{"A"};
    // A later marker line is skipped and A, from before it, is kept.
    QTest::newRow("second marker neither a name nor a reset")
        << QByteArray(marker + "\nA\n" + marker + " again\nB\n") << QStringList{"A", "B"};
    // As listed: the name padded to 51 characters (52 bytes here), then the columns.
    const QByteArray utf8Name(
        "Mayag\xc3\xbc"
        "ez, Puerto Rico");
    // utf8Name is 22 bytes (ü takes two), so 30 blanks fill it to 52 bytes and the degree sign
    // lies in the dropped columns.
    QTest::newRow("UTF-8 name") << QByteArray(marker + "\n" + utf8Name +
                                              QByteArray(52 - utf8Name.size(), ' ') +
                                              " Ref 18.2189\xc2\xb0 N\n")
                                << QStringList{QStringLiteral("Mayag\u00fcez, Puerto Rico")};
    // The 52-byte cut leaves 51 'a' and the first byte 0xC3 of "ñ"; the expected name holds that
    // lone byte as the character 0xDCC3.
    QTest::newRow("cut inside a UTF-8 character")
        << QByteArray(marker + "\n" + QByteArray(51, 'a') + "\xc3\xb1 Sub\n")
        << QStringList{QString(51, QLatin1Char('a')) + QChar(0xDCC3)};
}

// A fresh getter per row; locations is set to "old" first to show that Parse replaces it even when
// it finds no names.
void tst_LocationGetter::parse() {
    QFETCH(QByteArray, listing);
    QFETCH(QStringList, names);
    LocationGetter getter;
    getter.locations = QStringList{"old"};
    Events events(&getter);
    QCOMPARE(getter.Parse(listing), names);
    QCOMPARE(getter.locations, names);
    // Started always comes, "0 locations parsed" only when there are names, then the count found.
    QStringList expected{Started};
    if (!names.isEmpty()) expected << ZeroParsed;
    expected << Found(names.size());
    QCOMPARE(events.list, expected);
}

// Two ways the getter is deleted in the middle of Parse.
void tst_LocationGetter::parseStopsWhenDestroyed_data() {
    QTest::addColumn<bool>("fromProgressHandler");
    QTest::newRow("during a yield") << false;
    QTest::newRow("from the Progress handler") << true;
}

// The owner may be closed while the parse yields: the parse ends silently, nothing touched.
void tst_LocationGetter::parseStopsWhenDestroyed() {
    QFETCH(bool, fromProgressHandler);
    // 200 station lines make a parse long enough to yield to the event loop before it ends.
    QByteArray listing = "Location list generated\n";
    for (int i = 0; i < 200; ++i) listing += "Station " + QByteArray::number(i) + "\n";
    auto* getter = new LocationGetter;
    // QPointer turns null when the getter is deleted, which is how the test sees that the deletion
    // took place.
    QPointer<LocationGetter> alive(getter);
    QStringList progress;
    QObject context;
    // The lambda captures by reference; deleting getter here ends the very object whose Parse is
    // running.
    connect(getter, &LocationGetter::Progress, &context, [&](const QString& m) {
        progress << m;
        if (fromProgressHandler && m == QLatin1String("0 locations parsed")) delete getter;
    });
    // A zero-delay timer fires only when Parse lets the event loop run, so the deletion happens
    // inside a yield.
    if (!fromProgressHandler) QTimer::singleShot(0, &context, [&] { delete getter; });
    // Parse of a getter deleted meanwhile returns an empty list.
    QCOMPARE(getter->Parse(listing), QStringList{});
    QVERIFY(!alive);
    // No final count means the parse stopped after the deletion rather than finishing.
    QVERIFY(!progress.contains(QStringLiteral("200 locations found")));
}

// The folder and output path are put in single quotes, so the blanks in "/A b" and "tide
// locations.txt" stay inside one word; a failing cd exits before tide runs, and >& sends both
// output streams to the list file.
void tst_LocationGetter::listingCommand() {
    QCOMPARE(LocationGetter::LocationListCommand(QStringLiteral("/A b/Resources"),
                                                 QStringLiteral("/tmp/tide locations.txt")),
             QStringLiteral("cd '/A b/Resources' || exit; export HFILE_PATH=./harmonics.tcd;./tide "
                            "-l'/A b/Resources/harmonics.tcd' -ml -df \"%Y-%m-%d\" -tf \"%l:%M "
                            "%p %Z\" -z n -em x -tw 79 >&'/tmp/tide locations.txt'"));
}

// Each row gives the bytes of a failed listing's file and the one-line message FailureMessage
// builds from them.
void tst_LocationGetter::failureMessage_data() {
    QTest::addColumn<QByteArray>("listing");  // the listing file of a command that failed
    QTest::addColumn<QString>("message");
    const QString unable = QStringLiteral("Unable to get the location list");
    const QByteArray indexing = "Indexing ./harmonics.tcd...\n";

    // With nothing after the banner and indexing line, the message is the bare text, without a
    // colon.
    QTest::newRow("empty file") << QByteArray() << unable;
    QTest::newRow("the banner alone") << Banner() << unable;
    QTest::newRow("the banner and the indexing line") << Banner() + indexing << unable;
    QTest::newRow("a settings file XTide rejects") << Banner() + GlRejected << GlRejectedText;
    // The recorded missing-database output is cut after its banner, loses its "No such file" line
    // and gets its path renamed, to match what tide prints when ./harmonics.tcd is an empty
    // folder.
    QTest::newRow("a database folder emptied by an update")
        << Banner() + indexing +
               Fixture(QStringLiteral("recorded/missing_hfile.stderr"))
                   .mid(Banner().size())
                   .replace("./missing.tcd: No such file or directory\n", "")
                   .replace("./missing.tcd", "./harmonics.tcd")
        << NoDatabaseText;
    // The whole recording, banner included: the banner is dropped and the "No such file or
    // directory" line leads the reason.
    QTest::newRow("a database missing")
        << Fixture(QStringLiteral("recorded/missing_hfile.stderr"))
        << unable + QStringLiteral(": ./missing.tcd: No such file or directory") +
               NoDatabaseText.mid(unable.size() + 1).replace("./harmonics.tcd", "./missing.tcd");
    // Output with no banner at all is kept whole as the reason.
    QTest::newRow("the shell's word, no banner")
        << QByteArray("bash: line 1: ./tide: Permission denied\n")
        << unable + QStringLiteral(": bash: line 1: ./tide: Permission denied");
    // CR LF line ends give the same one-line text as line feeds, and so do lone CRs below.
    QTest::newRow("CR LF line ends")
        << QByteArray(Banner()).replace("\n", "\r\n") + QByteArray(GlRejected).replace("\n", "\r\n")
        << GlRejectedText;
    QTest::newRow("CR line ends") << QByteArray(Banner()).replace('\n', '\r') +
                                         QByteArray(GlRejected).replace('\n', '\r')
                                  << GlRejectedText;
    // A marker with names after it, but no error before it, gives only the bare text.
    QTest::newRow("a listing cut short has no error")
        << Banner() + indexing + "Location list generated 2026-12-10  8:57 AM UTC\n\nA\nB\n"
        << unable;
    // Text before the marker is the reason; the marker and the names after it are left out.
    QTest::newRow("only what comes before the listing")
        << QByteArray("XTide Error:  SOMETHING\nLocation list generated\nA\nB\n")
        << unable + QStringLiteral(": XTide Error:  SOMETHING");
    // The byte 0xE9 is not valid UTF-8 and is read as the Latin-1 "é".
    QTest::newRow("Latin-1 bytes")
        << QByteArray("Caf\xe9 error\n") << unable + QStringLiteral(": Caf\u00e9 error");
    // The reason is cut to kErrorChars characters, dots included: 30 'a', one space for the line
    // end, kErrorChars - 34 'b' and "..." add up to kErrorChars.
    QTest::newRow("long output is cut")
        << QByteArray(30, 'a') + "\n" + QByteArray(2000, 'b') + "\n"
        << unable + QStringLiteral(": ") + QString(30, QLatin1Char('a')) + QLatin1Char(' ') +
               QString(LocationGetter::kErrorChars - 34, QLatin1Char('b')) + QStringLiteral("...");
}

// What a failed listing tells: the text the owner shows, then tide's reason, on one line.
void tst_LocationGetter::failureMessage() {
    QFETCH(QByteArray, listing);
    QFETCH(QString, message);
    QCOMPARE(LocationGetter::FailureMessage(listing), message);
}

// A listing of the fixture's tide end to end, from its start to the removal of its private folder.
void tst_LocationGetter::standInListing() {
    XTideFixture fixture;
    QVERIFY(fixture.isValid());
    QTemporaryDir temporary;
    FolderGetter getter(temporary.path());
    Events events(&getter);
    getter.GetLocations(fixture.xtideFolder());
    // GetLocations returns while tide still runs; the events come later, through the event loop.
    QVERIFY(getter.IsRunning());
    // Checked before the listing ends, while outputFile still names the file in its private
    // folder.
    const QString listFolder = ListFolder(getter, temporary.path());
    QVERIFY2(!listFolder.isEmpty(), qPrintable(getter.outputFile));
    QTRY_VERIFY_WITH_TIMEOUT(events.done, 10000);
    QVERIFY(!getter.IsRunning());
    // The list was read and its folder removed.
    QVERIFY(!QFileInfo::exists(listFolder));
    // Hidden entries are counted too, so nothing of the listing may stay in the temporary folder.
    QCOMPARE(
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{});

    QCOMPARE(getter.locations.size(), 18);
    QCOMPARE(events.list, (QStringList{Started, ZeroParsed, Found(18), HaveLocations}));
    // The first name is cut at the name field's width, which falls inside a word.
    QCOMPARE(getter.locations.first(),
             QStringLiteral("0.2 mile off Flat Point, Taku Inlet, Stephens Passa"));
    QVERIFY(getter.locations.contains(QStringLiteral("Mayag\u00fcez, Puerto Rico")));
    QVERIFY(getter.locations.contains(QStringLiteral("Seattle, Puget Sound, Washington")));
    // Every name gives back the bytes of its line in the listing.
    const QList<QByteArray> lines = ListingBytes(fixture.xtideFolder()).split('\n');
    int checked = 0;
    // Each name turned back into command bytes must equal the cut, trimmed head of some line, so a
    // UTF-8 name must come back byte for byte.
    for (const QString& name : getter.locations) {
        const QByteArray bytes = LocationName::ToCommandBytes(name);
        bool found = false;
        for (const QByteArray& line : lines)
            if (TrimmedHead(line) == bytes) found = true;
        QVERIFY2(found, bytes.constData());
        ++checked;
    }
    // Confirms the loop checked all 18 names.
    QCOMPARE(checked, 18);
}

// Each row sets how the fixture's tide fails and gives the exact events expected.
void tst_LocationGetter::failures_data() {
    QTest::addColumn<QByteArray>("switches");  // stand-in failure switches
    // "missing", "not executable", "no database" (an empty folder in its place), a script, or ""
    QTest::addColumn<QString>("tide");
    QTest::addColumn<QByteArray>("settings");  // the user's XTide settings file, if any
    QTest::addColumn<QStringList>("expected");
    // What this machine's bash says of a ./tide that is missing, or a file but not executable.
    const auto shellSays = [](bool file) {
        QTemporaryDir folder;
        if (file) QFile(folder.filePath(QStringLiteral("tide"))).open(QIODevice::WriteOnly);
        QProcess bash;
        bash.setWorkingDirectory(folder.path());
        bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("./tide")});
        bash.waitForFinished();
        return Unable + QStringLiteral(": ") +
               QString::fromLocal8Bit(bash.readAllStandardError()).trimmed();
    };
    // The reason is what the failing tide wrote to its output, read back from the list file.
    QTest::newRow("non-zero exit")
        << QByteArray("exit:3") << QString() << QByteArray()
        << QStringList{Unable + ": tide stand-in: failing on request with exit status 3",
                       HaveLocations};
    QTest::newRow("tide missing (127)") << QByteArray() << "missing" << QByteArray()
                                        << QStringList{shellSays(false), HaveLocations};
    QTest::newRow("tide not executable (126)") << QByteArray() << "not executable" << QByteArray()
                                               << QStringList{shellSays(true), HaveLocations};
    // The script prints a marker and one name, then kills its own shell; the listing counts as
    // failed with no reason text, and A is not taken.
    QTest::newRow("killed") << QByteArray() << "echo 'Location list generated'; echo A; kill -9 $$"
                            << QByteArray() << QStringList{Unable, HaveLocations};
    // The settings file goes in a private HOME, and tide's rejection of its gl becomes the Error
    // text.
    QTest::newRow("a settings file XTide rejects")
        << QByteArray() << QString()
        << QByteArray("<?xml version=\"1.0\"?>\n<xtideoptions gl=\"100\"/>\n")
        << QStringList{"Error:" + GlRejectedText, HaveLocations};
    QTest::newRow("a database folder emptied by an update")
        << QByteArray() << "no database" << QByteArray()
        << QStringList{"Error:" + NoDatabaseText, HaveLocations};
    // Empty output, no marker and garbage all parse to zero names: the listing counts as good and
    // empties the list.
    QTest::newRow("empty listing") << QByteArray("empty") << QString() << QByteArray()
                                   << QStringList{Started, Found(0), HaveLocations};
    QTest::newRow("no marker") << QByteArray("nomarker") << QString() << QByteArray()
                               << QStringList{Started, Found(0), HaveLocations};
    QTest::newRow("garbage") << QByteArray("garbage") << QString() << QByteArray()
                             << QStringList{Started, Found(0), HaveLocations};
    // A tide that never stops printing is stopped once the list file reaches the bound.
    QTest::newRow("listing without end")
        << QByteArray("flood") << QString() << QByteArray() << QStringList{TooLong, HaveLocations};
}

// A failed listing keeps the names of the last good one, and tells tide's reason.
void tst_LocationGetter::failures() {
    QFETCH(QByteArray, switches);
    QFETCH(QString, tide);
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, expected);
    XTideFixture fixture;
    QVERIFY(fixture.isValid());
    // HOME is changed before tide starts and restored when `user` goes out of scope at the end.
    UserSettingsFile user(settings);
    if (!switches.isEmpty()) fixture.setFailure(switches);
    // The tide column changes the fixture folder before the listing; any other non-empty value is
    // written as the script itself.
    if (tide == QLatin1String("missing")) {
        QVERIFY(fixture.removeTide());
    } else if (tide == QLatin1String("not executable")) {
        QVERIFY(fixture.makeTideNotExecutable());
    } else if (tide == QLatin1String("no database")) {
        QVERIFY(fixture.removeHarmonics());
        // A folder in the database's place, so the path exists but holds no harmonics file.
        QVERIFY(QDir().mkdir(fixture.harmonicsPath()));
    } else if (!tide.isEmpty()) {
        QVERIFY(WriteTideScript(fixture.xtideFolder(), tide.toUtf8()));
    }

    QTemporaryDir temporary;
    FolderGetter getter(temporary.path());
    // Preset names show whether a failure left the old list in place.
    getter.locations = QStringList{"kept"};
    Events events(&getter);
    getter.GetLocations(fixture.xtideFolder());
    QTRY_VERIFY_WITH_TIMEOUT(events.done, 10000);
    QCOMPARE(events.list, expected);
    // A row whose first event is an "Unable" Error keeps "kept"; the zero-name rows replace it
    // with an empty list.
    if (expected.first().startsWith(Unable))
        QCOMPARE(getter.locations, QStringList{"kept"});
    else
        QCOMPARE(getter.locations, QStringList{});
}

void tst_LocationGetter::lineEndsOfTheStandIn_data() {
    QTest::addColumn<QByteArray>("switches");
    QTest::newRow("CR LF") << QByteArray("crlf");
    QTest::newRow("CR") << QByteArray("cr");
}

// Whatever the line ends, the same names as with line feeds.
void tst_LocationGetter::lineEndsOfTheStandIn() {
    QFETCH(QByteArray, switches);
    XTideFixture fixture;
    QVERIFY(fixture.isValid());
    QTemporaryDir temporary;
    // A first listing with line feeds gives the 18 names to compare with.
    FolderGetter plain(temporary.path());
    Events plainEvents(&plain);
    plain.GetLocations(fixture.xtideFolder());
    QTRY_VERIFY_WITH_TIMEOUT(plainEvents.done, 10000);
    QCOMPARE(plain.locations.size(), 18);

    // The same fixture then prints CR LF or lone CR line ends; the temporary folder can be shared,
    // as the listing is run from a fresh getter.
    fixture.setFailure(switches);
    FolderGetter getter(temporary.path());
    Events events(&getter);
    getter.GetLocations(fixture.xtideFolder());
    QTRY_VERIFY_WITH_TIMEOUT(events.done, 10000);
    QCOMPARE(getter.locations, plain.locations);
}

// The list file vanished before it could be read: nothing to parse, the old names stay.
void tst_LocationGetter::listFileGone() {
    QTemporaryDir xtide;
    // After printing a marker and a name, the script deletes its own output file, found through
    // /proc, so the file is gone when the getter goes to read it.
    QVERIFY(WriteTideScript(xtide.path(),
                            "echo 'Location list generated'; echo A\n"
                            "rm -f \"$(readlink /proc/$$/fd/1)\"\n"));
    QTemporaryDir temporary;
    FolderGetter getter(temporary.path());
    getter.locations = QStringList{"kept"};
    Events events(&getter);
    getter.GetLocations(xtide.path());
    QTRY_VERIFY_WITH_TIMEOUT(events.done, 10000);
    // NoList is the only event: there is no Started and no HaveLocations after it.
    QCOMPARE(events.list, QStringList{NoList});
    QCOMPARE(getter.locations, QStringList{"kept"});
}

void tst_LocationGetter::entryOfTheListFileNameInTheWay_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to another file") << "link";
    QTest::newRow("a file of another listing") << "file";
}

// Whatever lies under the list file's name in the temporary folder (another user's file, a link
// planted there, a folder) is neither written nor read: the listing goes its own way.
void tst_LocationGetter::entryOfTheListFileNameInTheWay() {
    QFETCH(QString, entry);
    XTideFixture fixture;
    QVERIFY(fixture.isValid());
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    // The name the list file would have if it lay directly in the temporary folder.
    const QString inTheWay = temporary.filePath(QStringLiteral("tide locations.txt"));
    const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
    const QByteArray precious = "Location list generated\nNot a station\n";
    // For "file" the precious bytes are written at that name; otherwise they go to a file
    // elsewhere, which the link can point at.
    QFile targetFile(entry == QLatin1String("file") ? inTheWay : target);
    QVERIFY(targetFile.open(QIODevice::WriteOnly));
    targetFile.write(precious);
    targetFile.close();
    if (entry == QLatin1String("folder")) QVERIFY(QDir().mkdir(inTheWay));
    if (entry == QLatin1String("link")) QVERIFY(QFile::link(target, inTheWay));

    FolderGetter getter(temporary.path());
    Events events(&getter);
    getter.GetLocations(fixture.xtideFolder());
    QTRY_VERIFY_WITH_TIMEOUT(events.done, 10000);
    // The listing's own 18 names arrive, not the "Not a station" line of the planted file.
    QCOMPARE(events.list, (QStringList{Started, ZeroParsed, Found(18), HaveLocations}));
    QVERIFY(getter.locations.contains(QStringLiteral("Seattle, Puget Sound, Washington")));
    // The planted file, or the link's target, must still hold its original bytes.
    QFile after(targetFile.fileName());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), precious);
    // The folder in the way is left as it was; in the link and file cases the name is not a
    // folder.
    QCOMPARE(QFileInfo(inTheWay).isDir(), entry == QLatin1String("folder"));
}

// Two windows listing at the same time: each reads its own whole list, not a mix of both.
void tst_LocationGetter::twoListingsAtOnce() {
    QTemporaryDir xtide;
    // Slow enough that the two listings overlap for most of their lines.
    QVERIFY(WriteTideScript(xtide.path(),
                            "echo 'Location list generated'\n"
                            "for i in $(seq 1 40); do echo \"Station $i\"; sleep 0.01; done\n"));
    QTemporaryDir temporary;
    FolderGetter first(temporary.path());
    FolderGetter second(temporary.path());
    Events firstEvents(&first);
    Events secondEvents(&second);
    first.GetLocations(xtide.path());
    QTest::qWait(100);
    second.GetLocations(xtide.path());
    // Each getter has its own list file; sharing one would mix the two outputs.
    QVERIFY(first.outputFile != second.outputFile);
    // Both must finish; the longer timeout covers two listings.
    QTRY_VERIFY_WITH_TIMEOUT(firstEvents.done && secondEvents.done, 20000);
    QStringList expected;
    for (int i = 1; i <= 40; ++i) expected << QStringLiteral("Station %1").arg(i);
    QCOMPARE(first.locations, expected);
    QCOMPARE(second.locations, expected);
}

// In a temporary folder that all users share, the listing's own folder is the user's alone
// while the listing runs (the script prints the mode of the folder that holds its output).
void tst_LocationGetter::privateListFolder() {
    QTemporaryDir xtide;
    // stat prints the octal mode of the folder that holds the output file, and that text becomes
    // the only name.
    QVERIFY(WriteTideScript(xtide.path(),
                            "echo 'Location list generated'\n"
                            "stat -c '%a' \"$(dirname \"$(readlink /proc/$$/fd/1)\")\"\n"));
    QTemporaryDir temporary;
    // Mode 1777 makes the temporary folder writable by all, with the sticky bit, as a shared
    // system temporary folder is.
    QVERIFY(QProcess::execute(QStringLiteral("chmod"),
                              {QStringLiteral("1777"), temporary.path()}) == 0);
    FolderGetter getter(temporary.path());
    Events events(&getter);
    getter.GetLocations(xtide.path());
    QTRY_VERIFY_WITH_TIMEOUT(events.done, 10000);
    // "700" means the listing's folder gives read, write and search to its owner alone.
    QCOMPARE(getter.locations, QStringList{"700"});
}

void tst_LocationGetter::noFolderForTheListFile_data() {
    QTest::addColumn<QString>("temporary");
    QTest::addColumn<QString>("documents");
    QTest::newRow("the system gives no folders") << QString() << QString();
    QTest::newRow("neither folder exists")
        << QStringLiteral("/nonexistent/tmp") << QStringLiteral("/nonexistent/Documents");
}

void tst_LocationGetter::noFolderForTheListFile() {
    QFETCH(QString, temporary);
    QFETCH(QString, documents);
    FolderGetter getter{temporary, documents};
    Events events(&getter);
    // The XTide folder does not matter: with no folder for the list file, the getter stops before
    // starting tide.
    getter.GetLocations(QStringLiteral("/nonexistent"));
    // The error comes from within GetLocations, with no event loop run, and no HaveLocations
    // follows it.
    QCOMPARE(events.list, QStringList{NoTemporary});
    QVERIFY(!getter.IsRunning());
    // outputFile stays empty, since no list file was made.
    QVERIFY(getter.outputFile.isEmpty());
}

void tst_LocationGetter::documentsFolderWhenNoTemporary_data() {
    QTest::addColumn<QString>("temporary");
    QTest::newRow("no temporary folder") << QString();
    QTest::newRow("temporary folder missing") << QStringLiteral("/nonexistent/tmp");
}

void tst_LocationGetter::documentsFolderWhenNoTemporary() {
    QFETCH(QString, temporary);
    XTideFixture fixture;
    QVERIFY(fixture.isValid());
    QTemporaryDir documents;
    // The temporary folder is empty or missing, so the list file must go under the documents
    // folder.
    FolderGetter getter(temporary, documents.path());
    Events events(&getter);
    getter.GetLocations(fixture.xtideFolder());
    // The private folder lies directly in the documents folder and is removed when the listing
    // ends.
    const QString listFolder = ListFolder(getter, documents.path());
    QVERIFY2(!listFolder.isEmpty(), qPrintable(getter.outputFile));
    QTRY_VERIFY_WITH_TIMEOUT(events.done, 10000);
    QCOMPARE(getter.locations.size(), 18);
    QVERIFY(!QFileInfo::exists(listFolder));
}

// The recorded listing of the real program: 5407 stations after its banner, every name the
// bytes of its line.
void tst_LocationGetter::fullListing() {
    const QString recorded = QStringLiteral(QUORVEX_TEST_FIXTURES "/xtide/listing-full.txt");
    QFile source(recorded);
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The test's own split of the recording, used below to check every name against its line.
    const QList<QByteArray> lines = source.readAll().split('\n');
    QTemporaryDir xtide;
    // The script cats the recording; blanks in its path are backslash-escaped so bash reads it as
    // one word.
    QVERIFY(WriteTideScript(xtide.path(), "cat " + recorded.toUtf8().replace(' ', "\\ ") + "\n"));
    QTemporaryDir temporary;
    FolderGetter getter(temporary.path());
    Events events(&getter);
    getter.GetLocations(xtide.path());
    // 20 seconds allowed for a listing of over five thousand names.
    QTRY_VERIFY_WITH_TIMEOUT(events.done, 20000);
    QCOMPARE(events.list, (QStringList{Started, ZeroParsed, Found(5407), HaveLocations}));
    QCOMPARE(getter.locations.size(), 5407);

    // This finds the index of the last line that starts with the marker; the recording has it at
    // index 25.
    int marker = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("Location list generated")) marker = i;
    QCOMPARE(marker, 25);
    int index = 0;
    for (int i = marker + 1; i < lines.size(); ++i) {
        // Empty lines give no name in the parse, so they are skipped here to keep index in step.
        if (lines[i].isEmpty()) continue;
        // Names come in listing order, so the index-th name matches the index-th non-empty line
        // after the marker.
        QCOMPARE(LocationName::ToCommandBytes(getter.locations[index]), TrimmedHead(lines[i]));
        ++index;
    }
    QCOMPARE(index, 5407);
    QVERIFY(getter.locations.contains(QStringLiteral("Mayag\u00fcez, Puerto Rico")));
}

// A window closed while its listing runs: the child ends, no event reaches anyone.
void tst_LocationGetter::destroyedWhileRunning() {
    QTemporaryDir xtide;
    // The pid file lies in the XTide folder, which the script runs from.
    const QByteArray pidFile = xtide.filePath(QStringLiteral("sleep.pid")).toUtf8();
    // The script backgrounds a 30-second sleep, records its pid and waits for it, so tide runs far
    // longer than the test allows.
    QVERIFY(WriteTideScript(xtide.path(), "sleep 30 & echo $! > '" + pidFile + "'; wait\n"));
    QTemporaryDir temporary;
    auto* window = new QObject;
    auto* getter = new FolderGetter(temporary.path());
    // The getter is a child of window, so deleting window deletes the getter too.
    getter->setParent(window);
    Events events(getter);
    getter->GetLocations(xtide.path());
    // Waits until the script has written the pid, so the sleep has started before the deletion.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(QString::fromUtf8(pidFile)).size() > 0, 10000);
    QFile pid(QString::fromUtf8(pidFile));
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const QByteArray sleeper = pid.readAll();

    QElapsedTimer timer;
    timer.start();
    // Deleting must not wait for the 30-second sleep; it has to return within 2 s.
    delete window;
    QVERIFY(timer.elapsed() < 2000);
    // The backgrounded sleep must end as well, within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(ProcessEnded(sleeper), 5000);
    // Posted events are delivered and pending ones processed, so any signal queued before the
    // deletion would reach events now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(events.list, QStringList{});
    // The listing's private folder went with it.
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{});
}

// QUORVEX_TEST_MAIN comes from support/TestMain.h and is given this test class.
QUORVEX_TEST_MAIN(tst_LocationGetter)
#include "tst_LocationGetter.moc"
