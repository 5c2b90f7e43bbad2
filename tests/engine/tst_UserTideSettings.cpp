// tst_UserTideSettings  A user's own XTide settings file (dates "%d.%m.%Y", 24-hour times in UTC,
// sun, moon and phase events masked, a 132-column listing) changes nothing that Quorvex reads
// from tide: the listing, a calendar run and a generation run give what they give without it.
// Heights in metres reach calendars as tide prints them but never the tide tables, which are in
// feet; the obsolete nosunmoon setting, which no switch overrides, stops the runs that need sun
// or moon events.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "calendar/QuorvexWindow.h"
#include "calendar/TideRunCheck.h"
#include "calendar/YearList.h"
#include "core/App.h"
#include "engine/LocationGetter.h"
#include "htmltables/GenerateHTML.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"
#include "support/XTideFixture.h"

namespace {

const int kRunTimeout = 20000;

QString DataFolder() { return QStringLiteral(QUORVEX_TEST_FIXTURES "/user-settings"); }
QString Etolin() { return QStringLiteral("Etolin Point, 8.5 miles west of, Alaska Current"); }
QString Seattle() { return QStringLiteral("Seattle, Puget Sound, Washington"); }

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing " + path.toUtf8() + ">");
    return f.readAll();
}

}  // namespace

class TestUserTideSettings : public QObject {
    Q_OBJECT

    // The home of every tide this test starts, where tide looks for ".xtide.xml".
    QTemporaryDir home;
    QByteArray savedHome;

    void UseSettingsFile(bool use) {
        const QString file = home.filePath(QStringLiteral(".xtide.xml"));
        QFile::remove(file);
        if (use) QVERIFY(QFile::copy(DataFolder() + QStringLiteral("/xtide.xml"), file));
    }

    // Puts `settings` in place of the user's XTide settings file.
    void UseSettings(const QByteArray& settings) {
        QFile file(home.filePath(QStringLiteral(".xtide.xml")));
        file.remove();
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(settings), settings.size());
    }

    // How a run through a window ended, and what it wrote.
    struct RunEnd {
        bool done = false;  // "Done" in the status line
        QStringList messages;
        QMap<QString, QByteArray> files;  // every file of the output folder with its bytes
        QString index;                    // a tables run's index entries
    };

    // Waits for the end of a run: "Done", or a message that stopped it.
    static void WaitForEnd(const std::function<QString()>& status, const ScriptedDialogs& dialogs,
                           const std::function<bool()>& running, RunEnd* end) {
        if (!QTest::qWaitFor([&] { return !running(); }, kRunTimeout))
            end->messages << QStringLiteral("<still running>");
        end->done = status() == QLatin1String("Done");
        end->messages << dialogs.messages;
    }

    static void ReadFolder(const QString& folder, RunEnd* end) {
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            end->files[name] = ReadFile(QDir(folder).filePath(name));
    }

    // A calendar of `location` for `months` months of 2026 from `firstMonth`, in `format`,
    // with the sun, moon and phase boxes as given (the tide boxes stay checked), written into
    // the new folder `folder`.
    RunEnd CalendarRun(const XTideFixture& fixture, const QString& location, int firstMonth,
                       int months, const QString& format, const QList<bool>& sunMoonPhases,
                       const QString& folder) {
        App app;
        app.xtideFolder = fixture.xtideFolder();
        ScriptedDialogs dialogs;
        QDir().mkpath(folder);
        QPointer<QuorvexWindow> w = new QuorvexWindow(QuorvexWindow::OpenMode::Deferred);
        w->Location->setText(location);
        w->FirstMonth->setCurrentIndex(firstMonth - 1);
        w->FirstYear->setCurrentIndex(YearList::IndexOf(2026, w->FirstYear));
        w->LastMonth->setCurrentIndex(firstMonth + months - 2);
        w->LastYear->setCurrentIndex(YearList::IndexOf(2026, w->LastYear));
        const QList<QCheckBox*> boxes{w->SunriseSunset, w->MoonriseMoonset, w->ShowMoonPhases};
        for (int i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(sunMoonPhases.value(i));
        w->OutputFormat->setCurrentText(format);
        w->OutputPath->setText(QDir(folder).filePath(QStringLiteral("calendar.txt")));
        w->ComputeButton_Action();
        RunEnd end;
        WaitForEnd([&] { return w ? w->Status->text() : QString(); }, dialogs,
                   [&] { return w && w->IsRunning(); }, &end);
        delete w.data();
        ReadFolder(folder, &end);
        return end;
    }

    // The HTML tide tables of `location` for `months` months of 2026 from `firstMonth`, margin
    // "1 hour", maximum height "3 ft", with the list of good hiking tides.
    RunEnd TablesRun(const XTideFixture& fixture, const QString& location, int firstMonth,
                     int months, const QString& folder) {
        App app;
        app.xtideFolder = fixture.xtideFolder();
        ScriptedDialogs dialogs;
        QPointer<GenerateHTML> g = new GenerateHTML;
        g->Location->setText(location);
        g->OutputPath->setText(folder);
        g->FirstMonth->setCurrentIndex(firstMonth - 1);
        g->FirstYear->setCurrentText(QStringLiteral("2026"));
        g->LastMonth->setCurrentIndex(firstMonth + months - 2);
        g->LastYear->setCurrentText(QStringLiteral("2026"));
        g->DaylightMarginMenu->setCurrentText(QStringLiteral("1 hour"));
        g->MaximumHeightMenu->setCurrentText(QStringLiteral("3 ft"));
        g->AlsoGenCSV->setChecked(true);
        g->GenerateButton_Action();
        RunEnd end;
        WaitForEnd([&] { return g ? g->Status->text() : QString(); }, dialogs,
                   [&] { return g && g->IsRunning(); }, &end);
        if (g) end.index = g->indexText;
        delete g.data();
        ReadFolder(folder, &end);
        return end;
    }

    // The names of one listing through LocationGetter.
    QStringList Listing(const XTideFixture& fixture) {
        LocationGetter getter;
        bool done = false;
        QStringList errors;
        connect(&getter, &LocationGetter::HaveLocations, this, [&] { done = true; });
        connect(&getter, &LocationGetter::Error, this, [&](const QString& m) {
            errors << m;
            done = true;
        });
        getter.GetLocations(fixture.xtideFolder());
        if (!QTest::qWaitFor([&] { return done; }, kRunTimeout)) return {QStringLiteral("<hung>")};
        return errors.isEmpty() ? getter.locations : errors;
    }

    // An iCal calendar of Etolin Point, October and November 2026, with every kind of event,
    // written into the new folder `folder`; a text naming how the run ended when not in "Done".
    QByteArray Calendar(const XTideFixture& fixture, const QString& folder) {
        const RunEnd end = CalendarRun(fixture, Etolin(), 10, 2, QStringLiteral("iCal"),
                                       {true, true, true}, folder);
        if (!end.done || !end.messages.isEmpty())
            return "<run ended " + QByteArray(end.done ? "done" : "not done") + ", " +
                   end.messages.join(QLatin1Char('|')).toUtf8() + ">";
        return end.files.value(QStringLiteral("calendar.txt"));
    }

    // The HTML tide tables of Etolin Point, October and November 2026, with the list of good
    // hiking tides: every file of the output folder with its bytes, and the index.
    QMap<QString, QByteArray> Tables(const XTideFixture& fixture, const QString& folder) {
        const RunEnd end = TablesRun(fixture, Etolin(), 10, 2, folder);
        QMap<QString, QByteArray> contents = end.files;
        contents[QStringLiteral("<index>")] = end.index.toUtf8();
        if (!end.done || !end.messages.isEmpty())
            contents[QStringLiteral("<run>")] = end.messages.join(QLatin1Char('|')).toUtf8();
        return contents;
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
    }
    void cleanupTestCase() { qputenv("HOME", savedHome); }
    void cleanup() { UseSettingsFile(false); }

    // Wide lines would put 52 bytes of a longer name in the name's place.
    void listing() {
        XTideFixture fixture(DataFolder());
        QVERIFY(fixture.isValid());
        const QStringList plain = Listing(fixture);
        QCOMPARE(plain.size(), 39);
        QCOMPARE(plain.first(),
                 QStringLiteral("0.2 mile off Flat Point, Taku Inlet, Stephens Passa"));
        QCOMPARE(plain.last(), Etolin());
        UseSettingsFile(true);
        QCOMPARE(Listing(fixture), plain);
    }

    // Dates of another order and UTC times would leave the months without events, a 24-hour
    // time would garble them, and the mask would drop the sun and moon events asked for.
    void calendarRun() {
        XTideFixture fixture(DataFolder());
        QVERIFY(fixture.isValid());
        QTemporaryDir out;
        const QByteArray plain = Calendar(fixture, out.filePath(QStringLiteral("plain")));
        QVERIFY2(plain.count("BEGIN:VEVENT") > 300, plain.left(200).constData());
        for (const char* kind : {"Max Flood", "Sunrise", "Moonset", "Full Moon"})
            QVERIFY2(plain.contains(kind), kind);
        UseSettingsFile(true);
        const QByteArray withFile = Calendar(fixture, out.filePath(QStringLiteral("user")));
        QCOMPARE(withFile, plain);
    }

    void generationRun() {
        XTideFixture fixture(DataFolder());
        QVERIFY(fixture.isValid());
        QTemporaryDir out;
        const QMap<QString, QByteArray> plain = Tables(fixture, out.filePath(QStringLiteral("a")));
        QCOMPARE(plain.keys(), (QStringList{"2026-10-tides.html", "2026-11-tides.html", "<index>",
                                            "csv-version.txt", "output-scrap.html"}));
        QVERIFY(plain["2026-10-tides.html"].contains("<td><b><center>31</center></b></td>"));
        UseSettingsFile(true);
        const QMap<QString, QByteArray> withFile =
            Tables(fixture, out.filePath(QStringLiteral("b")));
        QCOMPARE(withFile.keys(), plain.keys());
        for (const QString& name : plain.keys()) QCOMPARE(withFile[name], plain[name]);
    }

    // ns="y" takes every sun, moon and phase event out of tide's output, whatever the command
    // line asks for. A run that needs them stops at its first month with the message alone (no
    // warning text in it); a calendar of tides alone goes on and is what it is without the
    // setting.
    void obsoleteNoSunMoonSetting_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<bool>>("sunMoonPhases");
        QTest::addColumn<bool>("stops");
        QTest::newRow("calendar, sunrise and sunset")
            << "calendar" << QList<bool>{true, false, false} << true;
        QTest::newRow("calendar, moonrise and moonset")
            << "calendar" << QList<bool>{false, true, false} << true;
        QTest::newRow("calendar, moon phases")
            << "calendar" << QList<bool>{false, false, true} << true;
        QTest::newRow("calendar, tides only")
            << "calendar" << QList<bool>{false, false, false} << false;
        QTest::newRow("tide tables") << "tables" << QList<bool>{} << true;
    }
    void obsoleteNoSunMoonSetting() {
        QFETCH(QString, window);
        QFETCH(QList<bool>, sunMoonPhases);
        QFETCH(bool, stops);
        XTideFixture fixture(DataFolder());
        QVERIFY(fixture.isValid());
        QTemporaryDir out;
        const auto run = [&](const QString& folder) {
            return window == QLatin1String("tables")
                       ? TablesRun(fixture, Etolin(), 10, 2, out.filePath(folder))
                       : CalendarRun(fixture, Etolin(), 10, 2, QStringLiteral("iCal"),
                                     sunMoonPhases, out.filePath(folder));
        };
        const RunEnd plain = run(QStringLiteral("plain"));
        QVERIFY(plain.done);
        QCOMPARE(plain.messages, QStringList());

        UseSettings("<?xml version=\"1.0\"?>\n<xtideoptions ns=\"y\"/>\n");
        const RunEnd withSetting = run(QStringLiteral("ns"));
        if (stops) {
            QVERIFY(!withSetting.done);
            QCOMPARE(withSetting.messages, QStringList{TideRunCheck::NoSunMoonMessage()});
            QVERIFY(!withSetting.files.contains(QStringLiteral("2026-11-tides.html")));
        } else {
            QVERIFY(withSetting.done);
            QCOMPARE(withSetting.messages, QStringList());
            QCOMPARE(withSetting.files, plain.files);
        }
    }

    // u="m": the tables still show feet, with the green tides of a limit in feet; a calendar
    // keeps the heights and the unit word that tide prints.
    void metresSetting() {
        XTideFixture fixture;
        QVERIFY(fixture.isValid());
        QTemporaryDir out;
        UseSettings("<xtideoptions u=\"m\"/>\n");
        const RunEnd tables = TablesRun(fixture, Seattle(), 3, 2, out.filePath("tables"));
        QVERIFY(tables.done);
        QCOMPARE(tables.messages, QStringList());
        for (const char* name :
             {"2026-03-tides.html", "2026-04-tides.html", "csv-version.txt", "output-scrap.html"})
            QCOMPARE(tables.files.value(QString::fromLatin1(name)),
                     ReadFile(QStringLiteral(QUORVEX_TEST_FIXTURES "/htmltables-e2e/") +
                              QString::fromLatin1(name)));

        const RunEnd calendar =
            CalendarRun(fixture, Seattle(), 3, 1, QStringLiteral("Comma Separated Text"),
                        {true, true, true}, out.filePath("calendar"));
        QVERIFY(calendar.done);
        const QByteArray text = calendar.files.value(QStringLiteral("calendar.txt"));
        QVERIFY2(text.contains(", 4:24 AM,3.61 meters  High Tide\r"), text.left(200).constData());
        QVERIFY(text.contains(", 9:32 PM,-0.28 meters  Low Tide\r"));
        QVERIFY(!text.contains("feet"));
    }
};

QUORVEX_TEST_MAIN(TestUserTideSettings)
#include "tst_UserTideSettings.moc"
