// tst_MonthEdge  Events at a month's edge are read once: those that the runs of two months both
// print, a minute apart or at the same minute with another value, and those that only the earlier
// run prints; any other event at the edge is read as it comes.
#include <QtTest>

#include "calendar/MonthEdge.h"
#include "calendar/TideOutputReader.h"
#include "support/TestMain.h"

namespace {

// Reads one month's output through `edge` as the windows do; the lines whose events are read.
QStringList Read(MonthEdge& edge, int month, int year, const QStringList& lines) {
    const QString output =
        QStringLiteral("Station\n\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    edge.BeginMonth(month, year, output);
    TideOutputReader reader(output);
    QStringList read;
    QString line;
    while (edge.NextLine(reader, &line))
        if (edge.Read(line)) read << line;
    return read;
}

}  // namespace

class tst_MonthEdge : public QObject {
    Q_OBJECT
  private slots:
    void eachEventReadOnce_data();
    void eachEventReadOnce();
};

void tst_MonthEdge::eachEventReadOnce_data() {
    QTest::addColumn<QList<int>>("months");  // month, year read before; month, year read now
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("newRun");  // the edge is cleared between the two months
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<QStringList>("read");  // what is read of the second month, in order

    // An event printed by both runs, at 11:59 PM and a minute later at 12:00 AM, is read once,
    // as the earlier month's.
    const QString maxEbbOct = "2026-10-31 11:59 PM AKDT  -3.39 knots  Max Ebb";
    const QString maxEbbNov = "2026-11-01 12:00 AM AKDT  -3.39 knots  Max Ebb";
    const QString slack = "2026-11-01  2:29 AM AKST   0.01 knots  Slack, Flood Begins";
    const QList<int> octNov{10, 2026, 11, 2026};
    QTest::newRow("recorded Max Ebb of October and November")
        << octNov << QStringList{"2026-10-31 11:27 PM AKDT   Moonrise", maxEbbOct} << false
        << QStringList{"", maxEbbNov, slack} << QStringList{slack};
    QTest::newRow("repeat with another value")
        << octNov << QStringList{maxEbbOct} << false
        << QStringList{"2026-11-01 12:00 AM AKDT  -3.40 knots  Max Ebb", slack}
        << QStringList{slack};
    QTest::newRow("across the end of a year")
        << QList<int>{12, 2026, 1, 2027}
        << QStringList{"2026-12-31 11:59 PM AKST  -3.52 knots  Max Ebb"} << false
        << QStringList{"2027-01-01 12:00 AM AKST  -3.52 knots  Max Ebb"} << QStringList{};
    QTest::newRow("last day of a leap February")
        << QList<int>{2, 2028, 3, 2028} << QStringList{"2028-02-29 11:59 PM EST   Moonset"} << false
        << QStringList{"2028-03-01 12:00 AM EST   Moonset"} << QStringList{};
    // Several events of the last minute, in another order in the next run; each is passed over
    // once, and the first minute's own event is read.
    QTest::newRow("two events of the last minute")
        << QList<int>{1, 2027, 2, 2027}
        << QStringList{"2027-01-31 11:59 PM EST   Moonset",
                       "2027-01-31 11:59 PM EST  -0.21 feet  Low Tide"}
        << false
        << QStringList{"2027-02-01 12:00 AM EST  -0.21 feet  Low Tide",
                       "2027-02-01 12:00 AM EST  -0.21 feet  Low Tide",
                       "2027-02-01 12:00 AM EST   4.48 feet  High Tide",
                       "2027-02-01 12:00 AM EST   Moonset"}
        << QStringList{"2027-02-01 12:00 AM EST  -0.21 feet  Low Tide",
                       "2027-02-01 12:00 AM EST   4.48 feet  High Tide"};
    // Not a repeat: each of these is read.
    QTest::newRow("repeat in another zone: a clock set back at midnight")
        << octNov << QStringList{maxEbbOct} << false
        << QStringList{"2026-11-01 12:00 AM AKST  -3.39 knots  Max Ebb"}
        << QStringList{"2026-11-01 12:00 AM AKST  -3.39 knots  Max Ebb"};
    QTest::newRow("a minute before the last")
        << octNov << QStringList{"2026-10-31 11:58 PM AKDT  -3.39 knots  Max Ebb"} << false
        << QStringList{maxEbbNov} << QStringList{maxEbbNov};
    QTest::newRow("a minute after the first")
        << octNov << QStringList{maxEbbOct} << false
        << QStringList{"2026-11-01 12:01 AM AKDT  -3.39 knots  Max Ebb"}
        << QStringList{"2026-11-01 12:01 AM AKDT  -3.39 knots  Max Ebb"};

    // A line of the next month's 1st that the earlier run prints is read first in that month,
    // unless the later run prints the event itself at 12:00 or 12:01 AM: then its own line is
    // read in place of the held one.
    const QString held = "2025-05-01 12:00 AM AST   1.88 feet  High Tide";
    const QString lowMay = "2025-05-01  6:35 AM AST   0.12 feet  Low Tide";
    const QList<int> aprMay{4, 2025, 5, 2025};
    const QStringList april{"2025-04-30  5:52 PM AST   0.31 feet  Low Tide", held};
    QTest::newRow("event of the earlier run only: held and read first")
        << aprMay << april << false << QStringList{lowMay} << QStringList{held, lowMay};
    const QString slack003 = "2026-04-01 12:00 AM AKDT   0.03 knots  Slack, Flood Begins";
    const QString slack002 = "2026-04-01 12:00 AM AKDT   0.02 knots  Slack, Flood Begins";
    const QString maxFlood = "2026-04-01  3:05 AM AKDT   2.64 knots  Max Flood";
    const QList<int> marApr{3, 2026, 4, 2026};
    const QStringList march{"2026-03-31  9:12 PM AKDT  -2.81 knots  Max Ebb", slack003};
    QTest::newRow("event of both runs with another value: the later run's line")
        << marApr << march << false << QStringList{slack002, maxFlood}
        << QStringList{slack002, maxFlood};
    QTest::newRow("the later run's line at 12:01 AM")
        << marApr << march << false
        << QStringList{"2026-04-01 12:01 AM AKDT   0.02 knots  Slack, Flood Begins", maxFlood}
        << QStringList{"2026-04-01 12:01 AM AKDT   0.02 knots  Slack, Flood Begins", maxFlood};
    QTest::newRow("a line at 12:02 AM is another event")
        << marApr << march << false
        << QStringList{"2026-04-01 12:02 AM AKDT   0.02 knots  Slack, Flood Begins"}
        << QStringList{slack003, "2026-04-01 12:02 AM AKDT   0.02 knots  Slack, Flood Begins"};
    QTest::newRow("one line of the later run stands for one held line")
        << QList<int>{1, 2027, 2, 2027}
        << QStringList{"2027-02-01 12:00 AM EST  -0.21 feet  Low Tide",
                       "2027-02-01 12:00 AM EST  -0.22 feet  Low Tide"}
        << false << QStringList{"2027-02-01 12:00 AM EST  -0.20 feet  Low Tide"}
        << QStringList{"2027-02-01 12:00 AM EST  -0.22 feet  Low Tide",
                       "2027-02-01 12:00 AM EST  -0.20 feet  Low Tide"};
    QTest::newRow("held line in another zone")
        << octNov << QStringList{maxEbbNov} << false
        << QStringList{"2026-11-01 12:00 AM AKST  -3.39 knots  Max Ebb"}
        << QStringList{maxEbbNov, "2026-11-01 12:00 AM AKST  -3.39 knots  Max Ebb"};
    QTest::newRow("held line of other words")
        << marApr << march << false
        << QStringList{"2026-04-01 12:00 AM AKDT   0.02 knots  Slack, Ebb Begins"}
        << QStringList{slack003, "2026-04-01 12:00 AM AKDT   0.02 knots  Slack, Ebb Begins"};
    QTest::newRow("held line that repeats the last minute")
        << QList<int>{12, 2026, 1, 2027}
        << QStringList{"2026-12-31 11:59 PM EST   Moonset", "2027-01-01 12:00 AM EST   Moonset"}
        << false << QStringList{"2027-01-01  5:36 AM EST   0.29 feet  Low Tide"}
        << QStringList{"2027-01-01  5:36 AM EST   0.29 feet  Low Tide"};

    // Nothing is carried to a month that is not the next one, nor into a new run: a run's first
    // month reads its 12:00 AM events as its run prints them.
    QTest::newRow("not the month after")
        << QList<int>{9, 2026, 11, 2026}
        << QStringList{"2026-09-30 11:59 PM AKDT  -3.39 knots  Max Ebb",
                       "2026-10-01 12:00 AM AKDT   Moonrise"}
        << false << QStringList{maxEbbNov} << QStringList{maxEbbNov};
    QTest::newRow("a new run after a repeat") << octNov << QStringList{maxEbbOct} << true
                                              << QStringList{maxEbbNov} << QStringList{maxEbbNov};
    QTest::newRow("a new run after the period's last month")
        << aprMay << april << true << QStringList{lowMay} << QStringList{lowMay};
}

void tst_MonthEdge::eachEventReadOnce() {
    QFETCH(QList<int>, months);
    QFETCH(QStringList, before);
    QFETCH(bool, newRun);
    QFETCH(QStringList, now);
    QFETCH(QStringList, read);
    MonthEdge edge;
    // The earlier month reads its own lines, all of them.
    const QString prefix = TideOutputReader::MonthPrefix(months[1], months[0]);
    QCOMPARE(Read(edge, months[0], months[1], before),
             before.filter(QRegularExpression(QLatin1Char('^') + prefix)));
    if (newRun) edge.Clear();
    QCOMPARE(Read(edge, months[2], months[3], now), read);
}

QUORVEX_TEST_MAIN(tst_MonthEdge)
#include "tst_MonthEdge.moc"
