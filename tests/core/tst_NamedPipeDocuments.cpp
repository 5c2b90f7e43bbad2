// tst_NamedPipeDocuments  Settings documents and the location cache in the form of named pipes,
// devices that never end, terminals and files longer than any document, on every road that reads
// or replaces one. A pipe that nothing writes to reads at once as a file that cannot be opened:
// the start-up and the windows go on as without the file. A pipe that a program writes to is read
// as what that program sends, when it ends in time. Saving over a pipe puts a regular file in its
// place.
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "calendar/CalendarSettings.h"
#include "calendar/QuorvexWindow.h"
#include "core/App.h"
#include "core/Startup.h"
#include "engine/LocationCache.h"
#include "htmltables/GenerateHTML.h"
#include "htmltables/GeneratorSettings.h"
#include "platform/WholeFile.h"
#include "support/NamedPipe.h"
#include "support/PseudoTerminal.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"
#include "support/XTideFixture.h"

namespace {

const QString kSeattle = QStringLiteral("Seattle, Puget Sound, Washington");
const QString kFresh = QStringLiteral("No Location Specified");

// The roads by which a settings document or the cache is read.
enum Road { CalendarOpenSettings, CalendarCommandLine, GeneratorOpenSettings, CacheAtStart };

QuorvexWindow* FirstMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QuorvexWindow*>(w)) return m;
    return nullptr;
}

// The application object, noting how many locations its Open left in the list. `whileRunning`
// runs once the event loop runs (the cache's reading yields to the loop inside Open).
class NotingApp : public App {
  public:
    int locationsAfterOpen = -1;
    std::function<void()> whileRunning;
    bool Event_Open() override {
        const bool ok = App::Event_Open();
        locationsAfterOpen = nlocations;
        QTimer::singleShot(0, this, whileRunning);
        return ok;
    }
};

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool IsRegularFile(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// What one road left once the application had started and the road's command had run.
struct Outcome {
    int code = -1;
    QStringList messages;
    QString locationBefore;
    QString location;
    QString theFile = QStringLiteral("<no window>");
    bool shown = false;
    int locationsAfterOpen = -1;
    qint64 elapsedMs = -1;          // the whole start-up and the command, to the quit
    int saveDialogsAfterOpen = -1;  // the generator without a document: the dialogs that Save
                                    // Settings asked for after the open
};

// Starts the application; once the event loop runs, the road's command reads `path` (the cache
// is read by the start-up itself, the calendar's command line hands `path` to it).
Outcome RunRoad(Road road, const QString& path) {
    Outcome o;
    NotingApp app;
    ScriptedDialogs dialogs;
    const auto note = [&](const QLabel* label, const QString& file, const QWidget* window) {
        o.location = label->text();
        o.theFile = file;
        o.shown = window->isVisible();
    };
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    app.whileRunning = [&] {
        QuorvexWindow* main = FirstMainWindow();
        if (!main) return App::Quit();
        o.locationBefore = main->Location->text();
        if (road == GeneratorOpenSettings) {
            auto* generator = new GenerateHTML();
            o.locationBefore = generator->Location->text();
            dialogs.Answer(path);
            generator->DispatchMenuCommand(QStringLiteral("FileOpenSettings"));
            note(generator->Location, generator->theFile, generator);
            // Without a document Save Settings asks for a file (here cancelled); it is not tried
            // with one, which it would write over.
            if (generator->theFile.isEmpty()) {
                const int asked = dialogs.requests.size();
                generator->DispatchMenuCommand(QStringLiteral("FileSaveSettings"));
                o.saveDialogsAfterOpen = dialogs.requests.size() - asked;
            }
        } else {
            if (road == CalendarOpenSettings) {
                dialogs.Answer(path);
                main->DispatchMenuCommand(QStringLiteral("FileOpenSettings"));
            }
            note(main->Location, main->theFile, main);
        }
        App::Quit();
    };
    const QStringList documents = road == CalendarCommandLine ? QStringList{path} : QStringList{};
    QElapsedTimer clock;
    clock.start();
    o.code = Startup::Run(app, documents);
    o.elapsedMs = clock.elapsed();
    o.messages = dialogs.messages;
    o.locationsAfterOpen = app.locationsAfterOpen;
    return o;
}

const struct {
    const char* name;
    Road road;
} kRoads[] = {{"calendar settings, Open Settings", CalendarOpenSettings},
              {"calendar settings, command line", CalendarCommandLine},
              {"generator settings, Open Settings", GeneratorOpenSettings},
              {"location cache, start-up", CacheAtStart}};

}  // namespace

class tst_NamedPipeDocuments : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void readFromAPipe_data();
    void readFromAPipe();
    void savedOverAPipe_data();
    void savedOverAPipe();
    void sourcesWithoutBounds_data();
    void sourcesWithoutBounds();

  private:
    std::unique_ptr<XTideFixture> fixture;
    std::unique_ptr<QTemporaryDir> dir;
};

void tst_NamedPipeDocuments::init() {
    fixture = std::make_unique<XTideFixture>();
    QVERIFY(fixture->isValid());
    fixture->useAsApplicationFolder();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QFile::remove(LocationCache::Path());
    QVERIFY(QDir().mkpath(QFileInfo(LocationCache::Path()).absolutePath()));
}

void tst_NamedPipeDocuments::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w)) w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(LocationCache::Path());
    dir.reset();
    fixture.reset();
}

void tst_NamedPipeDocuments::readFromAPipe_data() {
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("writer");  // a program writes a document into the pipe
    for (const auto& r : kRoads) {
        QTest::addRow("%s, no writer", r.name) << int(r.road) << false;
        QTest::addRow("%s, a writer", r.name) << int(r.road) << true;
    }
}

// The whole start-up runs with the pipe in place; once the event loop runs, the road's command
// reads the pipe. Without a writer nothing changes, no message shows and the cache gives no
// locations, and no open waited for a writer; the window is shown. With a writer its document
// is read.
void tst_NamedPipeDocuments::readFromAPipe() {
    QFETCH(int, road);
    QFETCH(bool, writer);
    QString path = dir->filePath(QStringLiteral("pipe.quorvex"));
    QByteArray document;
    if (road == CalendarOpenSettings || road == CalendarCommandLine) {
        CalendarSettings settings;
        settings.location = kSeattle;
        document = settings.Encode();
    } else if (road == GeneratorOpenSettings) {
        path = dir->filePath(QStringLiteral("pipe.tidehtml"));
        GeneratorSettings settings;
        settings.location = kSeattle;
        document = settings.Encode();
    } else {
        path = LocationCache::Path();
        document = "/elsewhere\nAlpha\nBeta\n";
    }
    NamedPipe pipe(path, writer ? NamedPipe::Writer::Sends : NamedPipe::Writer::None, document);
    QVERIFY(pipe.isValid());

    const Outcome o = RunRoad(Road(road), path);

    QCOMPARE(o.code, 0);
    QVERIFY2(!pipe.ReaderWaited(), "an open waited for a writer");
    QVERIFY(!pipe.SendFailed());
    QCOMPARE(o.messages, QStringList{});
    QVERIFY(o.shown);
    const bool calendar = road == CalendarOpenSettings || road == CalendarCommandLine;
    if (road == CacheAtStart) {
        QCOMPARE(o.locationsAfterOpen, writer ? 2 : 0);
        QCOMPARE(o.location, kFresh);
    } else {
        if (road != CalendarCommandLine) QCOMPARE(o.locationBefore, kFresh);
        QCOMPARE(o.location, writer ? kSeattle : kFresh);
        // The generator takes the chosen file as its document whether or not it could be read.
        QCOMPARE(o.theFile, writer || !calendar ? path : QString());
    }
}

void tst_NamedPipeDocuments::savedOverAPipe_data() {
    QTest::addColumn<QString>("document");
    QTest::newRow("calendar settings, Save Settings As") << "calendar";
    QTest::newRow("generator settings, Save Settings As") << "generator";
    QTest::newRow("location cache, no locations") << "cache";
    QTest::newRow("location cache, with locations") << "cache with names";
}

// Saving over a pipe that nothing writes to replaces it with a regular file holding the whole
// document, without a message and without waiting for a writer; the window's document becomes
// the saved file.
void tst_NamedPipeDocuments::savedOverAPipe() {
    QFETCH(QString, document);
    const bool cache = document.startsWith(QLatin1String("cache"));
    const QString path = cache ? LocationCache::Path() : dir->filePath(QStringLiteral("pipe"));
    NamedPipe pipe(path, NamedPipe::Writer::None);
    QVERIFY(pipe.isValid());
    ScriptedDialogs dialogs;
    QByteArray expected;
    if (document == QLatin1String("calendar")) {
        auto* w = new QuorvexWindow();
        w->Location->setText(kSeattle);
        dialogs.Answer(path);
        w->DispatchMenuCommand(QStringLiteral("FileSaveSettingsAs"));
        QCOMPARE(QFileInfo(w->theFile).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
        CalendarSettings::Decoded decoded = CalendarSettings::Decode(Bytes(path));
        QVERIFY(decoded.versionOk);
        QCOMPARE(decoded.fields.location, kSeattle);
    } else if (document == QLatin1String("generator")) {
        auto* w = new GenerateHTML();
        w->Location->setText(kSeattle);
        dialogs.Answer(path);
        w->DispatchMenuCommand(QStringLiteral("FileSaveSettingsAs"));
        QCOMPARE(w->theFile, path);
        QCOMPARE(GeneratorSettings::Decode(Bytes(path)).location, kSeattle);
    } else {
        const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta")};
        const int count = document == QLatin1String("cache") ? 0 : 2;
        QVERIFY(LocationCache::Write(path, QStringLiteral("/x"), names, count));
        QCOMPARE(Bytes(path), QByteArray(count ? "/x\nAlpha\nBeta\n" : "/x\n"));
    }
    QVERIFY2(!pipe.ReaderWaited(), "an open waited for a writer");
    QVERIFY(IsRegularFile(path));
    QCOMPARE(dialogs.messages, QStringList{});
}

void tst_NamedPipeDocuments::sourcesWithoutBounds_data() {
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("invalid");  // refused as no document, rather than unreadable
    for (const auto& r : kRoads) {
        QTest::addRow("%s, a device that never ends", r.name) << int(r.road) << "endless" << true;
        QTest::addRow("%s, longer than any document", r.name) << int(r.road) << "long" << true;
        QTest::addRow("%s, a writer holds the pipe without ending", r.name)
            << int(r.road) << "held" << false;
        QTest::addRow("%s, a terminal", r.name) << int(r.road) << "terminal" << false;
    }
}

// A source without bounds never crashes the application nor holds it: the start-up and the road's
// command end within about WholeFile::kWait. What is longer than any document (/dev/zero is) is
// refused as an invalid document: the calendar window says so, the generator says so and does not
// take it as its document, so Save Settings asks for a file; the cache gives no locations. What
// has not ended in time (a writer holds its pipe, a terminal) cannot be opened: no message.
void tst_NamedPipeDocuments::sourcesWithoutBounds() {
    QFETCH(int, road);
    QFETCH(QString, source);
    QFETCH(bool, invalid);
    const bool cache = road == CacheAtStart;
    QString path =
        cache ? LocationCache::Path()
              : dir->filePath(road == GeneratorOpenSettings ? "doc.tidehtml" : "doc.quorvex");
    // Each document would be read were it no longer than its limit.
    QByteArray document;
    qint64 limit = 0;
    if (cache) {
        document = "/elsewhere\nAlpha\nBeta\n";
        limit = LocationCache::kLongestCache;
    } else if (road == GeneratorOpenSettings) {
        GeneratorSettings settings;
        settings.location = kSeattle;
        document = settings.Encode();
        limit = GeneratorSettings::kLongestDocument;
    } else {
        CalendarSettings settings;
        settings.location = kSeattle;
        document = settings.Encode();
        limit = CalendarSettings::kLongestDocument;
    }
    std::unique_ptr<NamedPipe> pipe;
    PseudoTerminal terminal;
    QString target;
    if (source == QLatin1String("long")) {
        // Carriage returns end the document's last line, and make few names of a cache.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
        file.write(QByteArray(limit + 1 - document.size(), '\r'));
    } else if (source == QLatin1String("held")) {
        pipe = std::make_unique<NamedPipe>(path, NamedPipe::Writer::Sends, document, 0, 20000);
        QVERIFY(pipe->isValid());
    } else {
        target = source == QLatin1String("endless") ? QStringLiteral("/dev/zero") : terminal.Path();
        if (target.isEmpty()) QSKIP("no pseudo-terminal can be made here");
        if (cache)
            QVERIFY(QFile::link(target, path));
        else
            path = target;
    }

    const Outcome o = RunRoad(Road(road), path);

    QCOMPARE(o.code, 0);
    QVERIFY2(o.elapsedMs < WholeFile::kWait.count() + 2000,
             qPrintable(QStringLiteral("the start-up took %1 ms").arg(o.elapsedMs)));
    if (pipe) QVERIFY2(!pipe->ReaderWaited(), "an open waited for a writer");
    QVERIFY(o.shown);
    QCOMPARE(o.location, kFresh);
    const QStringList message{QStringLiteral("Invalid Quorvex settings file")};
    if (cache) {
        QCOMPARE(o.locationsAfterOpen, 0);
        QCOMPARE(o.messages, QStringList{});
    } else if (road == GeneratorOpenSettings) {
        QCOMPARE(o.messages, invalid ? message : QStringList{});
        // Per the settings commands, a file that merely cannot be read is taken all the same.
        QCOMPARE(o.theFile, invalid ? QString() : path);
        QCOMPARE(o.saveDialogsAfterOpen, invalid ? 1 : -1);
    } else {
        QCOMPARE(o.messages, invalid ? message : QStringList{});
        QCOMPARE(o.theFile, QString());
    }
    if (source == QLatin1String("long")) QCOMPARE(QFileInfo(path).size(), limit + 1);
}

QUORVEX_TEST_MAIN(tst_NamedPipeDocuments)
#include "tst_NamedPipeDocuments.moc"
