// Tests of the failure check of one month's tide run, on recorded outputs of real tide runs.
#include <QFile>
#include <QSignalSpy>

#include "calendar/TideOutputReader.h"
#include "calendar/TideRunCheck.h"
#include "engine/TideGetter.h"
#include "support/TestMain.h"

namespace {

// Reads a recorded tide output from the calendar fixture directory. An empty name returns an empty
// array without touching the disk. A fixture that can't be opened stops the whole run through
// qFatal, so no row is ever compared against silently empty data.
QByteArray Fixture(const QString& name) {
    if (name.isEmpty()) return {};
    QFile f(QStringLiteral(QUORVEX_TEST_FIXTURES "/calendar/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

}  // namespace

// Each data function feeds the slot of the same name. QTest runs that slot once per row and
// fetches columns by name, so the column names and types in a data function must match the QFETCH
// and QTEST calls in its slot.
class TestTideRunCheck : public QObject {
    Q_OBJECT
  private slots:
    // started, crashed and exitCode describe how the process ended, and out and err are its raw
    // standard output and error bytes. failed and message are the expected result; message is
    // compared exactly, including trailing newlines.
    void check_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");

        const QByteArray seattle = Fixture("seattle_pst.stdout");
        const QByteArray banner = Fixture("banner_only.stderr");
        // These two rows are the success cases: exit 0, a month on standard output, and only the
        // banner or the Indexing line on error output. Neither counts as a failure, and the
        // message is empty.
        QTest::newRow("month with banner and Indexing line")
            << true << false << 0 << seattle << banner << false << "";
        QTest::newRow("month without banner")
            << true << false << 0 << seattle << QByteArray("Indexing ./harmonics.tcd...\n") << false
            << "";
        // tide exits 0 here and still fails, so the check must read error output rather than trust
        // the exit status.
        QTest::newRow("unknown station exits 0")
            << true << false << 0 << QByteArray() << Fixture("station_not_found.stderr") << true
            << "XTide Error:  STATION_NOT_FOUND\n"
               "The specified station was not found in any harmonics file.\n\n"
               "Error details:\nCould not find: Nowhere Bay";
        // With tide's own error text present, the message is that text alone and carries no exit
        // status heading, even though the status is 255.
        QTest::newRow("missing database exits 255")
            << true << false << 255 << QByteArray() << Fixture("missing_hfile.stderr") << true
            << "./missing.tcd: No such file or directory\n"
               "XTide Fatal Error:  NO_HFILE_IN_PATH\n"
               "A search path for harmonics files was provided, but no harmonics files were\n"
               "found anywhere in that path.  You might need to download a harmonics file\n"
               "from http://www.flaterco.com/xtide/files.html.\n\n"
               "Error details:\n./missing.tcd";
        // Without tide's text, the message is the exit status heading, a blank line, then the
        // error output with its trailing newline dropped.
        QTest::newRow("missing tide exits 127")
            << true << false << 127 << QByteArray()
            << QByteArray("bash: line 1: ./tide: No such file or directory\n") << true
            << "Unable to run tide (exit status 127)\n\n"
               "bash: line 1: ./tide: No such file or directory";
        QTest::newRow("tide not executable exits 126")
            << true << false << 126 << QByteArray()
            << QByteArray("bash: line 1: ./tide: Permission denied\n") << true
            << "Unable to run tide (exit status 126)\n\nbash: line 1: ./tide: Permission denied";
        QTest::newRow("non-zero exit without error output")
            << true << false << 1 << QByteArray() << QByteArray() << true
            << "Unable to run tide (exit status 1)";
        // The heading stands alone here: the banner is stripped, which leaves nothing to append. A
        // partial month on standard output does not turn the run into a success.
        QTest::newRow("non-zero exit after a partial month")
            << true << false << 2 << seattle << banner << true
            << "Unable to run tide (exit status 2)";
        // When the shell never started, the message is fixed and the exit code is not read.
        QTest::newRow("shell not started")
            << false << false << -1 << QByteArray() << QByteArray() << true
            << "Unable to run tide: the shell could not be started.";
        // A crash fails the run even with a full month and a clean banner.
        QTest::newRow("killed by a signal")
            << true << true << -1 << seattle << banner << true << "tide stopped unexpectedly.";
        // The harmonics file error is matched regardless of case. The message is standard output
        // followed by error output, kept whole with its newlines.
        QTest::newRow("harmonics error in any case, whole output")
            << true << false << 0 << QByteArray("HARMONICS.TCD: cannot open\nsecond line\n")
            << QByteArray("more\n") << true << "HARMONICS.TCD: cannot open\nsecond line\nmore\n";
        // The match succeeds only because the two outputs are joined before searching.
        QTest::newRow("harmonics error across both outputs")
            << true << false << 0 << QByteArray("harmonics") << QByteArray(".TCD: cannot open\n")
            << true << "harmonics.TCD: cannot open\n";
        // Per this row, harmonics text that follows a character outside ASCII on the same line is
        // not a failure.
        QTest::newRow("harmonics error after a character outside ASCII")
            << true << false << 0 << QByteArray("\xc3\xa9harmonics.tcd: x\n") << QByteArray()
            << false << "";
        // A harmonics error keeps its trailing newline and replaces the exit status heading.
        QTest::newRow("harmonics error on error output alone")
            << true << false << 1 << QByteArray() << QByteArray("harmonics.tcd: bad magic\n")
            << true << "harmonics.tcd: bad magic\n";
    }
    void check() {
        QFETCH(bool, started);
        QFETCH(bool, crashed);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        // The five-argument call is the one used here, so none of these rows asks for sun and moon
        // events.
        const TideRunResult r = TideRunCheck::Check(started, crashed, exitCode, out, err);
        QTEST(r.failed, "failed");
        QTEST(r.message, "message");
    }

    // The bad-date message keeps tide's whole explanation and loses the banner and the
    // Indexing line that follows the explanation.
    void bannerAndIndexingRemovedWherever() {
        // The fixture is decoded as UTF-8 before the banner is stripped.
        const QString text =
            TideRunCheck::WithoutBanner(QString::fromUtf8(Fixture("bad_date.stderr")));
        QVERIFY(text.startsWith("XTide Fatal Error:  MKTIME_FAILED\n"));
        QVERIFY(text.endsWith("in the time zone :America/Los_Angeles"));
        QVERIFY(!text.contains("NOT FOR NAVIGATION"));
        QVERIFY(!text.contains("Indexing"));
    }

    void textWithoutBannerUnchanged() {
        // CR LF becomes LF, the trailing newline goes, and the inner blank line stays. Empty input
        // gives an empty QString.
        QCOMPARE(TideRunCheck::WithoutBanner("XTide Error:  X\r\n\r\nline\r\n"),
                 QString("XTide Error:  X\n\nline"));
        QCOMPARE(TideRunCheck::WithoutBanner(""), QString());
    }

    // tide's warning that the user's XTide settings hold the obsolete nosunmoon setting, with
    // which it prints no sun, moon or phase event: a month of a run that needs them fails with a
    // message of its own, any other month as it would without the warning.
    void noSunMoonWarning_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<bool>("needsSunMoon");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");

        const QByteArray seattle = Fixture("seattle_pst.stdout");
        const QByteArray banner = Fixture("banner_only.stderr");
        const QByteArray warned = Fixture("nosunmoon.stderr");
        // The warning alone, as it would come before the banner.
        const QByteArray warning = QByteArray(warned.mid(warned.indexOf("XTide Warning")))
                                       .replace("Indexing ./harmonics.tcd...\n", "");
        const QString noSunMoon = TideRunCheck::NoSunMoonMessage();
        QTest::newRow("needed") << 0 << seattle << warned << true << true << noSunMoon;
        QTest::newRow("not needed") << 0 << seattle << warned << false << false << "";
        QTest::newRow("needed, no warning") << 0 << seattle << banner << true << false << "";
        // The warning must still be recognised when its lines end in CR LF.
        QTest::newRow("needed, CR LF") << 0 << seattle << QByteArray(warned).replace("\n", "\r\n")
                                       << true << true << noSunMoon;
        QTest::newRow("needed, warning before the banner")
            << 0 << seattle << warning + banner << true << true << noSunMoon;
        // Only the nosunmoon warning matters; any other tide warning leaves the month as it is.
        QTest::newRow("needed, other warning")
            << 0 << seattle << QByteArray("XTide Warning:  The eventmask setting is odd.\n") << true
            << false << "";
        // tide's own error takes precedence, and the warning's lines are removed from the message.
        QTest::newRow("tide's error wins, without the warning")
            << 0 << QByteArray()
            << warned +
                   "XTide Error:  STATION_NOT_FOUND\n"
                   "The specified station was not found in any harmonics file.\n"
            << true << true
            << "XTide Error:  STATION_NOT_FOUND\n"
               "The specified station was not found in any harmonics file.";
        // Only the exit status heading remains, because stripping the warning leaves no error text
        // to append.
        QTest::newRow("exit status wins, without the warning")
            << 2 << seattle << warned << true << true << "Unable to run tide (exit status 2)";
    }
    void noSunMoonWarning() {
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(bool, needsSunMoon);
        // The sixth argument says whether this month needs sun, moon or phase events.
        const TideRunResult r = TideRunCheck::Check(true, false, exitCode, out, err, needsSunMoon);
        QTEST(r.failed, "failed");
        QTEST(r.message, "message");
        // On every row, SuppressesSunMoon must agree with whether the error output mentions
        // nosunmoon, after the bytes pass through TideOutputReader::OutputText.
        QCOMPARE(TideRunCheck::SuppressesSunMoon(TideOutputReader::OutputText(err)),
                 err.contains("nosunmoon"));
    }

    // The warning's five lines go, wherever they stand; what comes next stays.
    void noSunMoonWarningLeftOut_data() {
        QTest::addColumn<QString>("errorOutput");
        QTest::addColumn<QString>("text");
        const QString warned = QString::fromUtf8(Fixture("nosunmoon.stderr"));
        const QString warning = warned.mid(warned.indexOf("XTide Warning"))
                                    .remove(QStringLiteral("Indexing ./harmonics.tcd...\n"));
        const QString banner = QString::fromUtf8(Fixture("banner_only.stderr"));
        const QString error = QStringLiteral(
            "XTide Fatal Error:  NUMBER_RANGE_ERROR\nthe ~/.xtide.xml attribute for gl\n");
        // The warning is removed wherever it stands and whatever the line endings, leaving nothing
        // behind.
        QTest::newRow("after the banner") << warned << "";
        QTest::newRow("before the banner") << warning + banner << "";
        QTest::newRow("CR LF") << QString(warned).replace("\n", "\r\n") << "";
        // Error text right after the warning, or right before it, survives with only its trailing
        // newline dropped.
        QTest::newRow("error right after it")
            << warning + error
            << "XTide Fatal Error:  NUMBER_RANGE_ERROR\nthe ~/.xtide.xml attribute for gl";
        QTest::newRow("error before it")
            << error + warning
            << "XTide Fatal Error:  NUMBER_RANGE_ERROR\nthe ~/.xtide.xml attribute for gl";
        // The warning is cut off before the word results, and a newline and another line follow.
        // The expected text shows that removal stops at that break and keeps the line after it.
        QTest::newRow("cut short by a blank line")
            << warning.left(warning.indexOf("results")) + "\nnot part of it\n"
            << "not part of it";
    }
    void noSunMoonWarningLeftOut() {
        QFETCH(QString, errorOutput);
        QTEST(TideRunCheck::WithoutBanner(errorOutput), "text");
    }

    // The same decisions read from a finished TideGetter.
    void checkOfAFinishedRun_data() {
        // Each command runs through a real shell, so these rows exercise the Check overload that
        // reads a finished TideGetter.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");
        QTest::newRow("prediction")
            << "echo '2009-03-01  6:49 AM PST   Sunrise'; echo 'Indexing ./harmonics.tcd...' >&2"
            << false << "";
        QTest::newRow("error with exit 0") << "echo 'XTide Error:  STATION_NOT_FOUND' >&2; exit 0"
                                           << true << "XTide Error:  STATION_NOT_FOUND";
        // Redirections apply left to right. 2>&1 points error output at the original standard
        // output, and then standard output goes to /dev/null. The shell's complaint therefore
        // lands on the getter's standard output, and the message is the heading alone.
        QTest::newRow("no such program") << "exec 2>&1 >/dev/null; ./no-such-tide-here" << true
                                         << "Unable to run tide (exit status 127)";
        // The shell kills itself, so the run is reported as crashed.
        QTest::newRow("killed") << "kill -9 $$" << true << "tide stopped unexpectedly.";
    }
    void checkOfAFinishedRun() {
        QFETCH(QString, command);
        TideGetter getter;
        // The spy is attached before Execute, so a Finished signal emitted early is still
        // recorded.
        QSignalSpy finished(&getter, &TideGetter::Finished);
        getter.Execute(command);
        // wait spins the event loop for up to ten seconds; on a timeout QVERIFY fails and ends the
        // row.
        QVERIFY(finished.wait(10000));
        const TideRunResult r = TideRunCheck::Check(getter);
        QTEST(r.failed, "failed");
        QTEST(r.message, "message");
    }
};

// The class is declared in this .cpp file with Q_OBJECT, so the generated moc file has to be
// included at the end.
QUORVEX_TEST_MAIN(TestTideRunCheck)
#include "tst_TideRunCheck.moc"
