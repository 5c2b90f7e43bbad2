// tst_Standin  The stand-in tide, run through bash with the command lines the application builds.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ShellWord.h"
#include "support/TestMain.h"
#include "support/XTideFixture.h"

namespace {

// Output of one finished bash run: both streams as raw bytes, undecoded, and its exit code;
// exitCode stays -1 only if the struct is never filled from a process.
struct Run {
    QByteArray out, err;
    int exitCode = -1;
};

// Reads the file at QUORVEX_TEST_FIXTURES/<folder>/<name>, by default from the xtide folder. An
// unreadable fixture calls qFatal, which aborts the whole test binary rather than failing a single
// test.
QByteArray ReadFixture(const QString& name, const QString& folder = QStringLiteral("xtide")) {
    QFile f(QStringLiteral(QUORVEX_TEST_FIXTURES "/") + folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The stations, months and recordings of the runs under a user's XTide settings file.
QString UserSettingsData() { return QStringLiteral(QUORVEX_TEST_FIXTURES "/user-settings"); }
// Reads a file from the user-settings fixture folder, the same folder that UserSettingsData names
// for XTideFixture.
QByteArray UserSettingsFixture(const QString& name) {
    return ReadFixture(name, QStringLiteral("user-settings"));
}

// The switches with which the application's command lines name tide's defaults.
const QString kPinned = QStringLiteral(" -df \"%Y-%m-%d\" -tf \"%l:%M %p %Z\" -z n -em x");

// The banner and indexing line that every run writes to standard error first.
QByteArray RecordedPreamble() {
    // Every successful run and listing is compared against this recording's bytes; the
    // obsolete-setting and rejected-gl tests cut it at "Indexing" to split the banner from the
    // indexing line.
    return ReadFixture(QStringLiteral("recorded/seattle_2009-03.stderr"));
}

}  // namespace

// Each test builds its own XTideFixture and runs ./tide from that fixture's folder through
// /bin/bash. All runs share the one temporary HOME, so the settings file and disclaimer flag
// placed there carry over between runs until cleanup removes them.
class TestStandin : public QObject {
    Q_OBJECT

    QTemporaryDir home;  // HOME of every run: no disclaimer switch unless a test makes one

    // Runs `command` in bash after a cd into the fixture's folder, so the relative ./tide and
    // ./harmonics.tcd in the command lines resolve there. Entries of `env` override the defaults
    // set here; the value "<unset>" removes that variable from the run's environment instead.
    Run Bash(const XTideFixture& fx, const QString& command,
             const QMap<QString, QString>& env = {}) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // HOME points at the shared temporary folder, so the real user's ~/.xtide.xml and
        // disclaimer flag never reach a run.
        e.insert(QStringLiteral("HOME"), home.path());
        // UTF-8 output is the default; the encoding test replaces LC_ALL through `env` or removes
        // it with "<unset>".
        e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // Removed so a value from the environment of the process running the tests does not reach
        // the run.
        e.remove(QStringLiteral("QUORVEX_STANDIN_DATA"));
        for (auto it = env.begin(); it != env.end(); ++it) {
            if (it.value() == QLatin1String("<unset>"))
                e.remove(it.key());
            else
                e.insert(it.key(), it.value());
        }
        p.setProcessEnvironment(e);
        // The folder is quoted by ShellWord::ShellPath because it is spliced into the -c string;
        // the command is appended after "; ", so it runs even if the cd fails.
        p.start(
            QStringLiteral("/bin/bash"),
            {QStringLiteral("-c"), QStringLiteral("cd ") + ShellWord::ShellPath(fx.xtideFolder()) +
                                       QStringLiteral("; ") + command});
        // After 20 s qFatal ends the whole test binary, so a hung run cannot block the suite.
        if (!p.waitForFinished(20000)) qFatal("bash did not finish");
        // Both streams are read only after the process has finished; exitCode is the shell's
        // status, which is the status of the last command in the string.
        return {p.readAllStandardOutput(), p.readAllStandardError(), p.exitCode()};
    }

    // `switches`: more of the command line, after the end.
    Run Month(const XTideFixture& fx, const QByteArray& location, const QString& begin,
              const QString& end, const QMap<QString, QString>& env = {},
              const QString& switches = QString()) {
        // Builds the month command line: the location is quoted with ShellWord::Quote, and begin
        // and end go inside double quotes unescaped, so they must not contain `"` or `$`.
        // `switches` is appended as is and must begin with a space.
        return Bash(fx,
                    QStringLiteral("export HFILE_PATH=./harmonics.tcd; ./tide -l ") +
                        ShellWord::Quote(location) + QStringLiteral(" -b \"") + begin +
                        QStringLiteral("\" -e \"") + end + QStringLiteral("\"") + switches,
                    env);
    }

    // Runs the listing command line, which sends both streams into one file; returns that file.
    QByteArray Listing(const XTideFixture& fx, const QMap<QString, QString>& env = {},
                       int* exitCode = nullptr, const QString& switches = QString()) {
        // The file name contains a space, so the redirection below only works because ShellPath
        // quotes it.
        const QString file = home.path() + QStringLiteral("/tide locations.txt");
        // Removed first so a listing from an earlier call cannot be read back if this run writes
        // nothing.
        QFile::remove(file);
        // The harmonics path is attached directly to -l, then -ml and any switches follow; `>&` is
        // bash shorthand that sends both stdout and stderr into the file, so warnings and errors
        // appear in the returned text in the order they were written.
        Run r = Bash(fx,
                     QStringLiteral("export HFILE_PATH=./harmonics.tcd;./tide -l") +
                         ShellWord::ShellPath(fx.harmonicsPath()) + QStringLiteral(" -ml") +
                         switches + QStringLiteral(" >&") + ShellWord::ShellPath(file),
                     env);
        // The caller receives the exit code only through this pointer; a null pointer skips it.
        if (exitCode) *exitCode = r.exitCode;
        QFile f(file);
        // Returns an empty array when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Puts `settings` in HOME as the user's XTide settings file, or removes the file when empty.
    void UseSettingsFile(const QByteArray& settings) {
        // The run finds this file as .xtide.xml in HOME, because Bash sets HOME to this folder.
        QFile file(home.filePath(QStringLiteral(".xtide.xml")));
        // Always removed first, so an empty `settings` leaves HOME with no settings file at all.
        file.remove();
        if (settings.isEmpty()) return;
        // QVERIFY in a void helper records the failure and returns from this helper only; the
        // calling test continues without a settings file.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }

  private slots:
    // Runs after every test, so a settings file written by one test never reaches the next.
    void cleanup() { UseSettingsFile({}); }

    // Checks the byte layout of the listing under LC_ALL=C, where each character is a single byte.
    void listingLayout() {
        XTideFixture fx;
        QVERIFY(fx.isValid());
        int exitCode = -1;
        const QByteArray text =
            Listing(fx, {{QStringLiteral("LC_ALL"), QStringLiteral("C")}}, &exitCode);
        QCOMPARE(exitCode, 0);
        // Stderr arrives first in the combined file, so the listing must start with the recorded
        // banner and indexing line.
        QVERIFY(text.startsWith(RecordedPreamble()));
        // After the preamble is cut off, piece 0 is the generated-at marker, piece 1 is empty, and
        // the last piece is empty because of the final line end.
        QList<QByteArray> lines = text.mid(RecordedPreamble().size()).split('\n');
        QVERIFY(QRegularExpression(
                    QStringLiteral(
                        R"(^Location list generated \d{4}-\d\d-\d\d [ 1]\d:\d\d [AP]M UTC$)"))
                    .match(QString::fromLatin1(lines.at(0)))
                    .hasMatch());
        // A blank line separates the marker from the table.
        QCOMPARE(lines.at(1), QByteArray());
        QCOMPARE(lines.last(), QByteArray());  // the text ends in a line end
        // mid(2, size - 3) drops the marker, the blank line and the empty piece after the last
        // line end; for example, 21 pieces leave the 18 station lines.
        lines = lines.mid(2, lines.size() - 3);
        QCOMPARE(lines.size(), 18);
        // Latin-1: one byte a character, so every line has the same width.
        for (const QByteArray& line : lines) {
            // 79 = 51-byte name column + " Ref " or " Sub " (5 bytes) + 23 bytes of coordinates.
            // For Seattle, "47.6026", the one-byte degree sign, " N, ", "122.3393", the degree
            // sign and " W" add up to 23.
            QCOMPARE(line.size(), 79);
            // Bytes 51..55 hold the type column, which also proves every name is padded or cut to
            // exactly 51 bytes.
            QVERIFY2(line.mid(51, 5) == " Ref " || line.mid(51, 5) == " Sub ", line.constData());
        }
        QVERIFY(
            lines.contains("Seattle, Puget Sound, Washington                    Ref "
                           "47.6026\xb0 N, 122.3393\xb0 W"));
        QVERIFY(
            lines.contains("Mayag\xfc"
                           "ez, Puerto Rico                               Ref "
                           "18.2189\xb0 N,  67.1625\xb0 W"));
        // Names longer than the column are cut, the coordinates padded.
        QVERIFY(
            lines.contains("Admiralty Inlet (off Bush Point) (Depth 29ft), Wash Ref "
                           "48.0335\xb0 N, 122.6376\xb0 W"));
    }

    void listingUtf8CutsBeforeConversion() {
        // Under UTF-8 the name is cut to 51 characters first, so an accented name takes more
        // than 51 bytes and byte 52 may fall inside a character.
        XTideFixture fx;
        // No env override, so the run uses Bash's default C.UTF-8 locale.
        const QByteArray text = Listing(fx);
        QVERIFY(
            text.contains("\nBah\xc3\xad"
                          "a Sucia, 0.5 mile south of Isla de Ratones, Ca\xc3\xb1 Sub "
                          "17.9633\xc2\xb0 N,  67.1850\xc2\xb0 W\n"));
        // This name is cut to 51 characters, ending at "Californ", and only then converted to
        // UTF-8, so the line is more than 79 bytes.
        QVERIFY(text.contains("\nRincon Point, Pier 22\xc2\xbd, San Francisco Bay, Californ Ref "));
    }

    // Each row is a full month, or one week, whose stdout must match a recording byte for byte;
    // the Juneau row covers a four-letter zone abbreviation and the Admiralty row a current
    // station.
    void monthMatchesRecording_data() {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("recording");
        QTest::newRow("seattle") << QByteArray("Seattle, Puget Sound, Washington")
                                 << "2009-03-01 00:00"
                                 << "2009-03-31 23:59"
                                 << "seattle_2009-03.stdout";
        QTest::newRow("four-letter zone")
            << QByteArray("Juneau, Gastineau Channel, Stephens Pass, Alaska") << "2009-03-01 00:00"
            << "2009-03-31 23:59"
            << "juneau_AKST_2009-03.stdout";
        QTest::newRow("current with directions")
            << QByteArray("Admiralty Inlet (off Bush Point) (Depth 29ft), Washington Current")
            << "2009-03-01 00:00"
            << "2009-03-31 23:59"
            << "current_admiralty_2009-03.stdout";
        QTest::newRow("accented, one week") << QByteArray(
                                                   "Mayag\xc3\xbc"
                                                   "ez, Puerto Rico")
                                            << "2009-03-01 00:00"
                                            << "2009-03-07 23:59"
                                            << "mayaguez_utf8_2009-03.stdout";
        QTest::newRow("30-day month")
            << QByteArray("Port Angeles, Strait Of Juan De Fuca, Washington") << "2026-04-01 00:00"
            << "2026-04-30 23:59"
            << "port_angeles_2026-04.stdout";
    }

    // Each recorded run must exit with 0, write exactly the recorded preamble to stderr and write
    // the recording to stdout.
    void monthMatchesRecording() {
        QFETCH(QByteArray, location);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, recording);
        XTideFixture fx;
        const Run r = Month(fx, location, begin, end);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, RecordedPreamble());
        QCOMPARE(r.out, ReadFixture(recording));
    }

    // The user's settings file and the switches that override it, one setting at a time. Etolin
    // Point keeps Alaska time (AKDT, UTC-8); in UTC the first event of October 1 is the last of
    // September 30 in Alaska.
    void userSettings_data() {
        QTest::addColumn<QByteArray>("settings");  // the settings file; none when empty
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("events");
        // The user settings fixture used by the rows below; from the rows' expected output it
        // gives day-first dates, a 24-hour time and UTC.
        const QByteArray user = UserSettingsFixture(QStringLiteral("xtide.xml"));
        // The two events shown with default settings between 07:00 and 09:00 AKDT: a slack at 7:04
        // and sunrise at 8:39.
        const QByteArray defaults =
            "2026-10-01  7:04 AM AKDT  -0.00 knots  Slack, Ebb Begins\n"
            "2026-10-01  8:39 AM AKDT   Sunrise\n";
        // An empty settings value means UseSettingsFile writes no file, so these are tide's own
        // defaults.
        QTest::newRow("defaults") << QByteArray() << QString() << "2026-10-01 07:00"
                                  << "2026-10-01 09:00" << defaults;
        QTest::newRow("date format")
            << QByteArray() << " -df \"%d.%m.%Y\""
            << "2026-10-01 07:00"
            << "2026-10-01 09:00"
            << QByteArray(
                   "01.10.2026  7:04 AM AKDT  -0.00 knots  Slack, Ebb Begins\n"
                   "01.10.2026  8:39 AM AKDT   Sunrise\n");
        // The switch and its value form one shell word, so the value is attached directly to -tf.
        QTest::newRow("time format, attached")
            << QByteArray() << " '-tf%H:%M %Z'"
            << "2026-10-01 07:00"
            << "2026-10-01 09:00"
            << QByteArray(
                   "2026-10-01 07:04 AKDT  -0.00 knots  Slack, Ebb Begins\n"
                   "2026-10-01 08:39 AKDT   Sunrise\n");
        // With -z y the -b and -e times are also read as UTC: 15:00–17:00 UTC is 07:00–09:00 AKDT
        // (UTC-8), so the same two events appear at 3:04 and 4:39 PM.
        QTest::newRow("UTC: begin and end in UTC as well")
            << QByteArray() << " -z y"
            << "2026-10-01 15:00"
            << "2026-10-01 17:00"
            << QByteArray(
                   "2026-10-01  3:04 PM UTC  -0.00 knots  Slack, Ebb Begins\n"
                   "2026-10-01  4:39 PM UTC   Sunrise\n");
        // 00:00–01:00 UTC on October 1 is 16:00–17:00 on September 30 in Alaska, so this event
        // belongs to September in local time but is printed with the UTC date.
        QTest::newRow("UTC across midnight")
            << QByteArray() << " -z y"
            << "2026-10-01 00:00"
            << "2026-10-01 01:00"
            << QByteArray("2026-10-01 12:10 AM UTC   2.70 knots  Max Flood\n");
        // With mask S, sunrise is left out and the slack remains.
        QTest::newRow("event mask") << QByteArray() << " -em S"
                                    << "2026-10-01 07:00"
                                    << "2026-10-01 09:00"
                                    << QByteArray(
                                           "2026-10-01  7:04 AM AKDT  -0.00 knots  Slack, Ebb "
                                           "Begins\n");
        // Masking these letters hides neither the slack nor sunrise, so the output equals the
        // defaults.
        QTest::newRow("mask of other events") << QByteArray() << " -em pMm"
                                              << "2026-10-01 07:00"
                                              << "2026-10-01 09:00" << defaults;
        // Given the file alone, the run is read and printed in UTC, with the file's date and time
        // formats: 15:04 UTC is the 7:04 AKDT slack.
        QTest::newRow("settings file")
            << user << QString() << "2026-10-01 15:00"
            << "2026-10-01 17:00"
            << QByteArray("01.10.2026 15:04 UTC  -0.00 knots  Slack, Ebb Begins\n");
        // -z n overrides only the file's UTC setting; the file's date and time formats still
        // apply.
        QTest::newRow("settings file, one switch wins")
            << user << " -z n"
            << "2026-10-01 07:00"
            << "2026-10-01 09:00"
            << QByteArray("01.10.2026 07:04 AKDT  -0.00 knots  Slack, Ebb Begins\n");
        // kPinned repeats every default as a switch, so the settings file has no effect and the
        // output equals the defaults.
        QTest::newRow("settings file, every switch wins") << user << kPinned << "2026-10-01 07:00"
                                                          << "2026-10-01 09:00" << defaults;
        // The attribute is in single quotes and &amp; in it becomes a plain '&' in the date.
        QTest::newRow("single quotes and entities")
            << QByteArray("<?xml version=\"1.0\"?>\n<xtideoptions\n  df='%d &amp; %m'/>\n")
            << QString() << "2026-10-01 08:00"
            << "2026-10-01 09:00" << QByteArray("01 & 10  8:39 AM AKDT   Sunrise\n");
    }

    // Compares the whole stdout: the station header from the recording plus the row's event lines.
    void userSettings() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, switches);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QByteArray, events);
        // The user-settings data folder holds the Etolin Point station that these rows use.
        XTideFixture fx(UserSettingsData());
        UseSettingsFile(settings);
        const Run r = Month(fx, "Etolin Point", begin, end, {}, switches);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, RecordedPreamble());
        // The first five lines of the recorded October run are taken as the header that comes
        // before any event line.
        const QByteArray header = UserSettingsFixture(QStringLiteral("etolin_2026-10.stdout"))
                                      .split('\n')
                                      .mid(0, 5)
                                      .join('\n') +
                                  '\n';
        QCOMPARE(r.out, header + events);
    }

    // The runs that the real program made of October with a user's settings file, with and
    // without the switches; the listing's header date is the time of the run.
    void userSettingsMatchRecordings() {
        // The settings file stays in HOME for every run of this test; cleanup removes it
        // afterwards.
        XTideFixture fx(UserSettingsData());
        UseSettingsFile(UserSettingsFixture(QStringLiteral("xtide.xml")));
        const QByteArray etolin = "Etolin Point, 8.5 miles west of, Alaska Current";
        // The end is November 1 00:00, so the run covers all of October.
        Run r = Month(fx, etolin, "2026-10-01 00:00", "2026-11-01 00:00");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, UserSettingsFixture(QStringLiteral("etolin_2026-10.under-settings.txt")));
        // With kPinned the settings file is overridden, so the output must equal the recording
        // made without settings.
        r = Month(fx, etolin, "2026-10-01 00:00", "2026-11-01 00:00", {}, kPinned);
        QCOMPARE(r.out, UserSettingsFixture(QStringLiteral("etolin_2026-10.stdout")));

        // Runs the listing with `switches`. If the marker after the preamble does not match
        // `stamp`, the lambda returns the marker itself, so the QCOMPARE failure shows it;
        // otherwise it returns the 39 lines after the marker, each ending in a line end.
        const auto head = [&](const QString& switches, const QString& stamp) {
            QList<QByteArray> lines =
                Listing(fx, {}, nullptr, switches).mid(RecordedPreamble().size()).split('\n');
            const QString marker = QString::fromUtf8(lines.value(0));
            // `stamp` is a regular expression, because the marker holds the time of the run and
            // cannot be compared byte for byte.
            if (!QRegularExpression(QStringLiteral("^Location list generated ") + stamp +
                                    QStringLiteral(" UTC$"))
                     .match(marker)
                     .hasMatch())
                return marker.toUtf8();
            // Starting at index 1 skips the marker, so the run's own time never enters the
            // comparison.
            return lines.mid(1, 39).join('\n') + '\n';
        };
        // Drops the recorded file's first line, its marker, which holds the recording's time.
        const auto recordedHead = [](const QString& name) {
            const QByteArray text = UserSettingsFixture(name);
            return text.mid(text.indexOf('\n') + 1);
        };
        // Under the settings file the marker uses day-first dates and a 24-hour time, e.g.
        // "01.10.2026 15:04".
        QCOMPARE(head(QString(), QStringLiteral(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)")),
                 recordedHead(QStringLiteral("listing_head.under-settings.txt")));
        // kPinned brings back tide's default marker format; -tw 79 is added to the listing command
        // line as well.
        QCOMPARE(head(kPinned + QStringLiteral(" -tw 79"),
                      QStringLiteral(R"(\d{4}-\d\d-\d\d [ 1]\d:\d\d [AP]M)")),
                 recordedHead(QStringLiteral("listing_head.txt")));
    }

    // The obsolete nosunmoon setting: its warning after the banner, and the event mask it sets
    // over the em setting and the -em switch.
    void obsoleteNoSunMoon_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<bool>("warned");
        // All the events between 07:00 and 09:00 AKDT; tidesOnly below is the same without
        // sunrise.
        const QByteArray all =
            "2026-10-01  7:04 AM AKDT  -0.00 knots  Slack, Ebb Begins\n"
            "2026-10-01  8:39 AM AKDT   Sunrise\n";
        const QByteArray tidesOnly = "2026-10-01  7:04 AM AKDT  -0.00 knots  Slack, Ebb Begins\n";
        QTest::newRow("none") << QByteArray() << kPinned << all << false;
        // kPinned includes -em x, yet ns="y" in the file still hides sunrise, so nosunmoon wins
        // over the em switch.
        QTest::newRow("ns=y over -em x")
            << QByteArray("<xtideoptions ns=\"y\"/>") << kPinned << tidesOnly << true;
        // Any nosunmoon setting, even "n", brings the warning, and "n" also overrides the file's
        // em="pSsMm" that would hide sunrise.
        QTest::newRow("ns=n over em")
            << QByteArray("<xtideoptions em=\"pSsMm\" ns=\"n\"/>") << QString() << all << true;
        QTest::newRow("switch") << QByteArray() << " -ns y" << tidesOnly << true;
        // The -ns n switch overrides the file's ns="y"; the warning still appears.
        QTest::newRow("switch beats file")
            << QByteArray("<xtideoptions ns=\"y\"/>") << " -ns n" << all << true;
    }
    void obsoleteNoSunMoon() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, switches);
        QFETCH(QByteArray, events);
        QFETCH(bool, warned);
        XTideFixture fx(UserSettingsData());
        UseSettingsFile(settings);
        const QByteArray warning =
            "XTide Warning:  The nosunmoon setting (command line -ns, or \"Suppress sun\n"
            "and moon events in output?\" in control panel) is obsolete.  For equivalent\n"
            "results, set eventmask (command line -em, or \"Event mask:\" in control\n"
            "panel) to the value pSsMm.  Documentation on settings is at\n"
            "http://www.flaterco.com/xtide/settings.html.\n";
        QByteArray preamble = RecordedPreamble();
        // The warning sits between the banner and the "Indexing " line of the recorded preamble.
        if (warned) preamble.insert(preamble.indexOf("Indexing "), warning);

        const Run r =
            Month(fx, "Etolin Point", "2026-10-01 07:00", "2026-10-01 09:00", {}, switches);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, preamble);
        // Only the event lines after the header's blank line are checked.
        QVERIFY(r.out.endsWith("\n\n" + events));
        // The listing, both streams in one file, has the warning in the same place.
        const QByteArray listing = Listing(fx, {}, nullptr, switches);
        // In the combined listing file the warning precedes the marker, in the same place as in
        // the month run's stderr.
        QVERIFY(listing.startsWith(preamble + "Location list generated "));
        QVERIFY(listing.contains("\nEtolin Point, 8.5 miles west of, Alaska Current"));
    }

    // Heights in the unit of the u setting or the -u switch (the switch wins); the recordings
    // are in feet, currents in knots whatever the unit.
    void units_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("events");
        const QByteArray feet =
            "2026-03-01  4:24 AM PST  11.84 feet  High Tide\n"
            "2026-03-01  6:13 AM PST   Moonset\n";
        const QByteArray metres =
            "2026-03-01  4:24 AM PST   3.61 meters  High Tide\n"
            "2026-03-01  6:13 AM PST   Moonset\n";
        const QByteArray inMetres = "<xtideoptions u=\"m\"/>";
        const QByteArray seattle = "Seattle";
        const QString from = QStringLiteral("2026-03-01 04:00");
        const QString to = QStringLiteral("2026-03-01 06:30");
        // The recordings are in feet, so a run with no unit setting prints feet.
        QTest::newRow("default") << QByteArray() << QString() << seattle << from << to << feet;
        QTest::newRow("file, metres") << inMetres << QString() << seattle << from << to << metres;
        QTest::newRow("switch, metres")
            << QByteArray() << " -u m" << seattle << from << to << metres;
        // kPinned is used so that -u ft is the only unit setting in effect, overriding the file's
        // u="m".
        QTest::newRow("switch beats file, feet")
            << inMetres << kPinned + " -u ft" << seattle << from << to << feet;
        QTest::newRow("switch beats file, metres")
            << QByteArray("<xtideoptions u=\"ft\"/>") << " -u m" << seattle << from << to << metres;
        // -u x overrides the file's metres with no conversion, so heights stay in the database's
        // feet.
        QTest::newRow("no conversion") << inMetres << " -u x" << seattle << from << to << feet;
        // In metres the low tide stays below zero: -0.28 meters.
        QTest::newRow("negative height")
            << inMetres << QString() << seattle << "2026-03-01 21:00"
            << "2026-03-01 22:00"
            << QByteArray("2026-03-01  9:32 PM PST  -0.28 meters  Low Tide\n");
        // A current station under u="m" still prints knots; the depth in its name is not a unit
        // setting.
        QTest::newRow("currents stay in knots")
            << inMetres << QString() << QByteArray("Admiralty Inlet (off Bush Point) (Depth 29ft)")
            << "2009-03-01 01:00"
            << "2009-03-01 05:00"
            << QByteArray(
                   "2009-03-01  1:52 AM PST   0.00 knots  Slack, Flood Begins\n"
                   "2009-03-01  4:33 AM PST   1.67 knots  Max Flood\n");
    }
    void units() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, switches);
        QFETCH(QByteArray, location);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QByteArray, events);
        XTideFixture fx;
        UseSettingsFile(settings);
        const Run r = Month(fx, location, begin, end, {}, switches);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, RecordedPreamble());
        QVERIFY2(r.out.endsWith("\n\n" + events), r.out.constData());
    }

    // A run prints an event near a month's edge as a run beginning where it begins would: a month
    // file's lines past its month only in a run beginning in that month, and in their place of
    // the next month's lines.
    void edgeEventsDependOnTheBegin_data() {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("events");  // the run's event lines
        // An event at the first minute of May, at the end of the April month file.
        const QByteArray highTide = "2025-05-01 12:00 AM AST   1.88 feet  High Tide\n";
        // Begins in April and ends one minute after the event, so the event appears.
        QTest::newRow("event of the earlier run, which ends a minute after it")
            << QByteArray("San Juan") << "2025-04-30 23:00"
            << "2025-05-01 00:01" << highTide;
        // An end of 00:00 excludes an event that falls some seconds into 00:00.
        QTest::newRow("not before its end") << QByteArray("San Juan") << "2025-04-30 23:00"
                                            << "2025-05-01 00:00" << QByteArray();
        // A run beginning in May does not print this April-file event.
        QTest::newRow("not in the run beginning at that minute")
            << QByteArray("San Juan") << "2025-05-01 00:00"
            << "2025-05-01 00:01" << QByteArray();
        // The same 12:00 AM slack gets 0.03 knots in a run that begins in March and 0.02 in one
        // that begins in April.
        QTest::newRow("the earlier run's value")
            << QByteArray("Isanotski") << "2026-03-31 23:00"
            << "2026-04-01 00:01"
            << QByteArray("2026-04-01 12:00 AM AKDT   0.03 knots  Slack, Flood Begins\n");
        QTest::newRow("the later run's value")
            << QByteArray("Isanotski") << "2026-04-01 00:00"
            << "2026-04-01 00:01"
            << QByteArray("2026-04-01 12:00 AM AKDT   0.02 knots  Slack, Flood Begins\n");
        // Here the April file has no line past its month, so the run prints April's 11:59 PM line
        // and then May's 12:00 AM line.
        QTest::newRow("the next month's line where the file has none past its month")
            << QByteArray("Isanotski") << "2026-04-30 23:59"
            << "2026-05-01 00:01"
            << QByteArray(
                   "2026-04-30 11:59 PM AKDT  -2.47 knots  Max Ebb\n"
                   "2026-05-01 12:00 AM AKDT  -2.48 knots  Max Ebb\n");
    }

    void edgeEventsDependOnTheBegin() {
        QFETCH(QByteArray, location);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QByteArray, events);
        // These month edges come from their own fixture folder rather than the default data.
        XTideFixture fx(QStringLiteral(QUORVEX_TEST_FIXTURES "/month-edges"));
        const Run r = Month(fx, location, begin, end);
        QCOMPARE(r.exitCode, 0);
        QByteArray lines;
        // Event lines begin with a year starting with "20"; the station name, coordinates and
        // blank line are filtered out.
        for (const QByteArray& line : r.out.split('\n'))
            if (line.startsWith("20")) lines += line + '\n';
        QCOMPARE(lines, events);
    }

    // AKST is four letters, one more than PST, and the height and event columns shift one place to
    // the right to fit it.
    void fourLetterZoneShiftsColumns() {
        XTideFixture fx;
        const Run r = Month(fx, "Juneau, Gastineau", "2009-03-01 00:00", "2009-03-01 12:00");
        const QList<QByteArray> lines = r.out.split('\n');
        QVERIFY(lines.contains("2009-03-01  3:13 AM AKST  17.54 feet  High Tide"));
        QVERIFY(lines.contains("2009-03-01  6:51 AM AKST   Sunrise"));
    }

    void range_data() {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("events");
        // An event falls seconds into its printed minute: within the begin minute, after the end.
        QTest::newRow("morning, from the begin minute to before the end minute")
            << "2009-03-01 01:03"
            << "2009-03-01 08:16"
            << QByteArray(
                   "2009-03-01  1:03 AM PST   4.41 feet  Low Tide\n"
                   "2009-03-01  6:49 AM PST   Sunrise\n"
                   "2009-03-01  7:03 AM PST  11.85 feet  High Tide\n");
        // 07:04 excludes the 7:03 high tide, and 08:17 includes the moonrise at 8:16.
        QTest::newRow("end one minute later")
            << "2009-03-01 07:04"
            << "2009-03-01 08:17" << QByteArray("2009-03-01  8:16 AM PST   Moonrise\n");
        // The 00:00 begin takes in the hour printed as 12 AM.
        QTest::newRow("12 AM is the first hour")
            << "2009-03-05 00:00"
            << "2009-03-05 01:00" << QByteArray("2009-03-05 12:56 AM PST   9.92 feet  High Tide\n");
        QTest::newRow("12 PM is noon")
            << "2009-03-06 12:00"
            << "2009-03-06 12:46" << QByteArray("2009-03-06 12:45 PM PST   Moonrise\n");
        // A month with no recording gives only the header, with no event lines.
        QTest::newRow("month without recording") << "2011-06-01 00:00"
                                                 << "2011-06-30 23:59" << QByteArray();
    }

    void range() {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QByteArray, events);
        XTideFixture fx;
        const Run r = Month(fx, "Seattle", begin, end);
        QCOMPARE(r.exitCode, 0);
        // A Seattle run's stdout is the full name, the UTF-8 coordinates, a blank line, then the
        // events.
        QCOMPARE(r.out, QByteArray("Seattle, Puget Sound, Washington\n"
                                   "47.6026\xc2\xb0 N, 122.3393\xc2\xb0 W\n\n") +
                            events);
    }

    void nameMatch_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QByteArray>("firstLine");
        // The name is matched case-insensitively against the beginning of station names.
        QTest::newRow("leading part, other case")
            << "-l 'sEATTLE' -b '2009-03-01 00:00' -e '2009-03-01 02:00'"
            << QByteArray("Seattle, Puget Sound, Washington");
        // Several stations begin with "Juneau"; the expected first line is the current station
        // that comes first in the table.
        QTest::newRow("first in table order wins")
            << "-l 'Juneau' -b '2009-03-01 00:00' -e '2009-03-01 02:00'"
            << QByteArray("Juneau Harbor, S of (Depth 25ft), Gastineau Channel, Alaska Current");
        QTest::newRow("station before its sub")
            << "-l 'PORT ANGELES' -b '2009-03-01 00:00' -e '2009-03-01 02:00'"
            << QByteArray("Port Angeles, Strait Of Juan De Fuca, Washington");
        // The 51-character name from the listing still selects its station.
        QTest::newRow("name cut by the listing")
            << "-l 'Admiralty Inlet (off Bush Point) (Depth 29ft), Wash' -b '2009-03-01 00:00' "
               "-e '2009-03-01 02:00'"
            << QByteArray("Admiralty Inlet (off Bush Point) (Depth 29ft), Washington Current");
        // bash's $'...' quoting passes the raw UTF-8 bytes of an uppercase accented letter; they
        // still match the lowercase name.
        QTest::newRow("accented, other case")
            << "-l $'MAYAG\\xc3\\x9c' -b '2009-03-01 00:00' -e '2009-03-01 02:00'"
            << QByteArray(
                   "Mayag\xc3\xbc"
                   "ez, Puerto Rico");
        // Values attached to -l, -b and -e work like separate arguments.
        QTest::newRow("attached values") << "-lSeattle '-b2009-03-01 00:00' '-e2009-03-01 02:00'"
                                         << QByteArray("Seattle, Puget Sound, Washington");
    }

    void nameMatch() {
        QFETCH(QString, arguments);
        QFETCH(QByteArray, firstLine);
        XTideFixture fx;
        // The row's arguments follow ./tide as given, so they can use their own quoting or
        // attached values.
        const Run r =
            Bash(fx, QStringLiteral("export HFILE_PATH=./harmonics.tcd; ./tide ") + arguments);
        QCOMPARE(r.exitCode, 0);
        // Only the first stdout line, the chosen station's name, is compared.
        QCOMPARE(r.out.left(r.out.indexOf('\n')), firstLine);
    }

    void errors_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        const QString tail = QStringLiteral(" -b \"2009-03-01 00:00\" -e \"2009-03-31 23:59\"");
        // An unknown station still exits with 0; the recorded stderr is the only sign of the
        // error.
        QTest::newRow("unknown station")
            << "export HFILE_PATH=./harmonics.tcd; ./tide -l \"Nowhere Bay\"" + tail << 0
            << ReadFixture(QStringLiteral("recorded/nowhere_bay.stderr"));
        // HFILE_PATH names a file that does not exist, which gives exit status 255.
        QTest::newRow("missing harmonics file")
            << "export HFILE_PATH=./missing.tcd; ./tide -l \"Seattle, Puget Sound, Washington\"" +
                   tail
            << 255 << ReadFixture(QStringLiteral("recorded/missing_hfile.stderr"));
        // Month 13, day 45 gives exit status 255 and the recorded stderr.
        QTest::newRow("bad date")
            << "export HFILE_PATH=./harmonics.tcd; ./tide -l \"Seattle, Puget Sound, Washington\" "
               "-b \"2009-13-45 00:00\" -e \"2009-03-31 23:59\""
            << 255 << ReadFixture(QStringLiteral("recorded/bad_date.stderr"));
    }

    void errors() {
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        XTideFixture fx;
        const Run r = Bash(fx, command);
        QCOMPARE(r.exitCode, exitCode);
        // Each of these errors leaves stdout empty.
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, err);
    }

    void harmonicsPathUnsetOrRemoved() {
        XTideFixture fx;
        // With HFILE_PATH unset, tide stops with NO_HFILE_IN_PATH.
        Run r = Bash(fx, QStringLiteral("unset HFILE_PATH; ./tide -l Seattle"));
        QCOMPARE(r.exitCode, 255);
        QVERIFY(r.err.contains("XTide Fatal Error:  NO_HFILE_IN_PATH\n"));
        QVERIFY(fx.removeHarmonics());
        int exitCode = -1;
        // The recording was made with ./missing.tcd, while the listing uses ./harmonics.tcd, so
        // the path is replaced before comparing.
        QCOMPARE(Listing(fx, {}, &exitCode),
                 ReadFixture(QStringLiteral("recorded/missing_hfile.stderr"))
                     .replace("./missing.tcd", "./harmonics.tcd"));
        QCOMPARE(exitCode, 255);
    }

    // A database folder emptied by an update fails as a missing database does, without the line
    // of a path that names nothing.
    void emptiedDatabaseFolder() {
        XTideFixture fx;
        QVERIFY(fx.removeHarmonics());
        // The harmonics path is now a directory whose only entry is a hidden .tcd file.
        QVERIFY(QDir().mkdir(fx.harmonicsPath()));
        QFile hidden(fx.harmonicsPath() + QStringLiteral("/.hidden.tcd"));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        int exitCode = -1;
        const QByteArray missing = ReadFixture(QStringLiteral("recorded/missing_hfile.stderr"));
        // The expected text is the recording without the lines from "./missing.tcd: No such file"
        // up to "XTide Fatal Error", with the path replaced.
        QCOMPARE(Listing(fx, {}, &exitCode),
                 missing.left(missing.indexOf("./missing.tcd: No such file")) +
                     missing.mid(missing.indexOf("XTide Fatal Error"))
                         .replace("./missing.tcd", "./harmonics.tcd"));
        QCOMPARE(exitCode, 255);
        // A visible .tcd in the folder, even an empty one, is enough for the listing to succeed
        // with 0.
        QFile database(fx.harmonicsPath() + QStringLiteral("/harmonics-dwf.tcd"));
        QVERIFY(database.open(QIODevice::WriteOnly));
        database.close();
        QVERIFY(Listing(fx, {}, &exitCode).contains("Location list generated"));
        QCOMPARE(exitCode, 0);
    }

    void rejectedGlobeLongitude_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("rejected");
        // The accepted values, per the error text below, are multiples of 30 from -180 to 150, or
        // 360, so 100 is rejected and -150 is not.
        QTest::newRow("100") << QByteArray("100") << true;
        QTest::newRow("not a number") << QByteArray("east") << true;
        QTest::newRow("-150") << QByteArray("-150") << false;
        QTest::newRow("360") << QByteArray("360") << false;
    }

    // A gl of the settings file that the real program does not take ends every run, the listing
    // too, after the banner, whatever the command line says.
    void rejectedGlobeLongitude() {
        QFETCH(QByteArray, value);
        QFETCH(bool, rejected);
        XTideFixture fx;
        // The setting comes from the settings file in HOME; cleanup removes it after each row.
        UseSettingsFile("<?xml version=\"1.0\"?>\n<xtideoptions gl=\"" + value + "\"/>\n");
        int exitCode = -1;
        // kPinned is given to show that the command line cannot get past a rejected gl.
        const QByteArray listing = Listing(fx, {}, &exitCode, kPinned);
        // The banner is the preamble up to the indexing line; a rejected gl stops the run before
        // indexing.
        const QByteArray banner = RecordedPreamble().left(RecordedPreamble().indexOf("Indexing"));
        if (!rejected) {
            QCOMPARE(exitCode, 0);
            QVERIFY(listing.contains("Location list generated"));
            return;
        }
        QCOMPARE(exitCode, 255);
        // The listing file holds the banner followed by the error with the offending value quoted,
        // and nothing else.
        QCOMPARE(listing, banner +
                              "XTide Fatal Error:  NUMBER_RANGE_ERROR\n"
                              "A number was out of range.\n\n"
                              "Error details:\n"
                              "The offending input in the ~/.xtide.xml attribute for gl was '" +
                              value +
                              "' (expecting a multiple of 30 from -180 to 150, or 360).\n\n");
        // A month run fails the same way, before any output on stdout.
        const Run month = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-01 02:00");
        QCOMPARE(month.exitCode, 255);
        QCOMPARE(month.out, QByteArray());
        QVERIFY(month.err.startsWith(banner + "XTide Fatal Error:  NUMBER_RANGE_ERROR\n"));
    }

    void disclaimerSwitch() {
        XTideFixture fx;
        // Removed first so the run is made with no flag file, whatever an earlier test left
        // behind.
        QFile::remove(home.path() + QStringLiteral("/.disableXTidedisclaimer"));
        Run r = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-01 02:00");
        QCOMPARE(r.err, RecordedPreamble());
        QFile flag(home.path() + QStringLiteral("/.disableXTidedisclaimer"));
        QVERIFY(flag.open(QIODevice::WriteOnly));
        flag.close();
        r = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-01 02:00");
        // Removed before the comparisons, so a failed QCOMPARE cannot leave the flag for later
        // tests.
        flag.remove();
        // With the flag in HOME only the indexing line remains on stderr.
        QCOMPARE(r.err, QByteArray("Indexing ./harmonics.tcd...\n"));
        QVERIFY(r.out.startsWith("Seattle, Puget Sound, Washington\n"));
    }

    void encoding_data() {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcCtype");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("utf8");
        const QString unset = QStringLiteral("<unset>");
        // LC_ALL is checked first: "C" wins over UTF-8 values in LC_CTYPE and LANG.
        QTest::newRow("LC_ALL=C") << "C"
                                  << "C.UTF-8"
                                  << "C.UTF-8" << false;
        QTest::newRow("LC_ALL=C.UTF-8") << "C.UTF-8"
                                        << "C"
                                        << "C" << true;
        // With LC_ALL unset, LC_CTYPE decides; "en_US.utf8" counts as UTF-8.
        QTest::newRow("LC_CTYPE next") << unset << "en_US.utf8"
                                       << "C" << true;
        QTest::newRow("LANG last") << unset << unset << "de_DE.UTF-8" << true;
        // With all three unset, output is single-byte, not UTF-8.
        QTest::newRow("nothing set") << unset << unset << unset << false;
    }

    void encoding() {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcCtype);
        QFETCH(QString, lang);
        QFETCH(bool, utf8);
        XTideFixture fx;
        const QMap<QString, QString> env{{QStringLiteral("LC_ALL"), lcAll},
                                         {QStringLiteral("LC_CTYPE"), lcCtype},
                                         {QStringLiteral("LANG"), lang}};
        // The name argument arrives in the locale's encoding, like the output.
        const QByteArray name = utf8 ? "Mayag\xc3\xbc" : "Mayag\xfc";
        const Run r = Month(fx, name, "2009-03-01 00:00", "2009-03-01 07:00", env);
        // The degree sign is two bytes under UTF-8 and one byte otherwise.
        const QByteArray header = utf8 ? "Mayag\xc3\xbc"
                                         "ez, Puerto Rico\n18.2189\xc2\xb0 N, 67.1625\xc2\xb0 W\n\n"
                                       : "Mayag\xfc"
                                         "ez, Puerto Rico\n18.2189\xb0 N, 67.1625\xb0 W\n\n";
        QCOMPARE(r.out, header +
                            "2009-03-01  6:02 AM AST   0.08 feet  Low Tide\n"
                            "2009-03-01  6:47 AM AST   Sunrise\n");
        const QByteArray listing = Listing(fx, env);
        // The padding after the accented name is the same under both encodings, so the column
        // width counts characters, not bytes.
        QCOMPARE(listing.contains(
                     utf8 ? "\nEast Isle Derni\xc3\xa8re, Lake Pelto, Louisiana           Ref"
                          : "\nEast Isle Derni\xe8re, Lake Pelto, Louisiana           Ref"),
                 true);
    }

    void failureSwitches() {
        XTideFixture fx;
        // With "exit:3", the run must exit with 3, write nothing to stdout and write something to
        // stderr.
        fx.setFailure("exit:3");
        Run r = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-31 23:59");
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.out, QByteArray());
        QVERIFY(!r.err.isEmpty());

        // With "empty", the run exits with 0 and writes nothing on either stream.
        fx.setFailure("empty");
        r = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-31 23:59");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out + r.err, QByteArray());

        // With "harmonics", the run exits with 0 and prints a file error on stdout.
        fx.setFailure("harmonics");
        r = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-31 23:59");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("harmonics.tcd: No such file or directory\n"));

        // With "garbage", stdout has more than 100 bytes, no NUL bytes and no station name.
        fx.setFailure("garbage");
        r = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-31 23:59");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.size() > 100);
        QVERIFY(!r.out.contains('\0'));
        QVERIFY(!r.out.contains("Seattle"));

        // With "nomarker", the listing lacks its marker line but still lists the stations.
        fx.setFailure("nomarker");
        QByteArray text = Listing(fx);
        QVERIFY(!text.contains("Location list generated"));
        QVERIFY(text.contains("\nSeattle, Puget Sound, Washington "));

        // With "crlf", every line end in the listing is "\r\n", the last line included.
        fx.setFailure("crlf");
        text = Listing(fx);
        QCOMPARE(text.count("\r\n"), text.count('\n'));
        QVERIFY(text.contains("Location list generated"));
        QVERIFY(text.endsWith("\r\n"));

        // Two modes separated by a comma: lines end in '\r' alone, and the run takes at least 0.3
        // s.
        fx.setFailure("cr,sleep:0.3");
        QElapsedTimer clock;
        clock.start();
        text = Listing(fx);
        // 300 ms is the 0.3 from the sleep mode above.
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(text.count('\n'), 0);
        QVERIFY(text.contains("\rSeattle, Puget Sound, Washington "));

        // After clearFailure the listing has ordinary '\n' line ends again.
        fx.clearFailure();
        QVERIFY(Listing(fx).contains("\nSeattle, Puget Sound, Washington "));
    }

    void fixtureBreakages() {
        // What the shell itself reports when the program is gone or cannot run.
        XTideFixture fx;
        // bash exits with 126 and "Permission denied" for a file that cannot be executed.
        QVERIFY(fx.makeTideNotExecutable());
        Run r = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-31 23:59");
        QCOMPARE(r.exitCode, 126);
        QVERIFY(r.err.endsWith("./tide: Permission denied\n"));
        QVERIFY(fx.removeTide());
        r = Month(fx, "Seattle", "2009-03-01 00:00", "2009-03-31 23:59");
        // bash exits with 127 and "No such file or directory" when ./tide is gone.
        QCOMPARE(r.exitCode, 127);
        QVERIFY(r.err.endsWith("./tide: No such file or directory\n"));
    }

    void sampleData() {
        // The sample data folder holds two reference stations and a recorded Port Angeles month.
        XTideFixture fx(XTideFixture::sampleDataFolder());
        const QByteArray listing = Listing(fx);
        // " Ref " appears once per reference station line, so the count is the number of reference
        // stations.
        QCOMPARE(listing.count(" Ref "), 2);
        const Run r = Month(fx, "Port Angeles", "2027-12-01 00:00", "2027-12-31 23:59");
        QCOMPARE(r.exitCode, 0);
        QFile recording(XTideFixture::sampleDataFolder() +
                        QStringLiteral("/port_angeles_2027-12.stdout"));
        QVERIFY(recording.open(QIODevice::ReadOnly));
        QCOMPARE(r.out, recording.readAll());
    }

    void xtideFolderScript() {
        // The sample layout works from its own folder, with no data folder named in the
        // environment, survives a second run, and is removed by real mode when XTide is absent,
        // as are real mode's own links.
        QTemporaryDir dir;
        // The space in "my build" sends a path containing a space through the script.
        const QString app = dir.path() + QStringLiteral("/my build");
        const QString script =
            QDir::cleanPath(QStringLiteral(QUORVEX_TEST_FIXTURES "/../../tools/xtide-folder"));
        const QString resources = app + QStringLiteral("/Quorvex.app/Contents/Resources");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUORVEX_STANDIN_DATA"));
        env.remove(QStringLiteral("XTIDE_TIDE"));
        // PATH is limited to /usr/bin:/bin, and XTIDE_TIDE is removed above, so the script is
        // found only where the test puts it.
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home.path());
        // Runs args[0] with the rest of args in `cwd`, or in the current folder when `cwd` is
        // empty; returns the exit code and stdout. A run still going after 20 s is not stopped
        // here.
        auto run = [&](const QStringList& args, const QString& cwd = QString()) {
            QProcess p;
            p.setProcessEnvironment(env);
            if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
            p.start(args.first(), args.mid(1));
            p.waitForFinished(20000);
            return std::make_pair(p.exitCode(), p.readAllStandardOutput());
        };
        // The second run works over the layout left by the first and must succeed the same way.
        for (int i = 0; i < 2; ++i) {
            auto [code, out] = run(
                {script, QStringLiteral("--sample"), app, QStringLiteral(QUORVEX_STANDIN_TIDE)});
            QCOMPARE(code, 0);
            QVERIFY(out.contains("Seattle, Puget Sound, Washington"));
        }
        QVERIFY(QFileInfo(resources + QStringLiteral("/harmonics.tcd")).exists());
        // The program installed in Resources is run with the same command line as the other tests,
        // from that folder.
        auto [code, out] =
            run({QStringLiteral("/bin/bash"), QStringLiteral("-c"),
                 QStringLiteral("export HFILE_PATH=./harmonics.tcd; ./tide -l "
                                "Seattle -b \"2026-03-01 00:00\" -e \"2026-03-31 23:59\"")},
                resources);
        QCOMPARE(code, 0);
        QFile recording(XTideFixture::sampleDataFolder() +
                        QStringLiteral("/seattle_2026-03.stdout"));
        QVERIFY(recording.open(QIODevice::ReadOnly));
        QCOMPARE(out, recording.readAll());

        // The later checks expect real mode to find no XTide; an installed tide on the PATH would
        // change that, so the rest is skipped.
        if (run({QStringLiteral("/bin/bash"), QStringLiteral("-c"),
                 QStringLiteral("command -v tide")})
                .first == 0)
            QSKIP("an installed tide is on the PATH");
        // Without XTide nothing of an earlier run is left to pass for it, each removal named:
        // first the sample layout, then the links of a real-mode run.
        auto leavesNothingWithoutTide = [&](const QStringList& removed) {
            // Real mode with no XTide must name each removed entry in order, then print one more
            // line, which holds the download address.
            auto [realCode, message] = run({script, app});
            QCOMPARE(realCode, 0);
            QByteArray said;
            for (const QString& entry : removed)
                said +=
                    "link-xtide: removed " + (resources + QLatin1Char('/') + entry).toUtf8() + '\n';
            QVERIFY2(message.startsWith(said), message.constData());
            // One line per removed entry plus the final line.
            QCOMPARE(message.count('\n'), removed.size() + 1);
            QVERIFY(message.contains("https://flaterco.com/xtide/"));
            // Each entry must be gone, and not left as a dangling symlink either, since exists()
            // is false for those.
            for (const char* entry : {"tide", "harmonics.tcd", "standin-data"}) {
                const QFileInfo left(resources + QLatin1Char('/') + QLatin1String(entry));
                QVERIFY2(!left.exists() && !left.isSymLink(), entry);
            }
        };
        leavesNothingWithoutTide({"tide", "harmonics.tcd", "standin-data"});

        // An empty harmonics-dwf.tcd inside the temporary folder serves as the harmonics file for
        // real mode.
        QFile placeholder(dir.filePath(QStringLiteral("harmonics-dwf.tcd")));
        QVERIFY(placeholder.open(QIODevice::WriteOnly));
        placeholder.close();
        // With XTIDE_TIDE and XTIDE_HARMONICS set, real mode links tide and harmonics.tcd instead
        // of removing them.
        env.insert(QStringLiteral("XTIDE_TIDE"), QStringLiteral(QUORVEX_STANDIN_TIDE));
        env.insert(QStringLiteral("XTIDE_HARMONICS"), placeholder.fileName());
        QCOMPARE(run({script, app}).first, 0);
        QVERIFY(QFileInfo(resources + QStringLiteral("/tide")).isSymLink());
        QVERIFY(QFileInfo(resources + QStringLiteral("/harmonics.tcd")).isSymLink());
        env.remove(QStringLiteral("XTIDE_TIDE"));
        env.remove(QStringLiteral("XTIDE_HARMONICS"));
        // Without those variables, real mode removes only the two links it made, and nothing else
        // is left.
        leavesNothingWithoutTide({"tide", "harmonics.tcd"});
    }
};

QUORVEX_TEST_MAIN(TestStandin)
#include "tst_Standin.moc"
