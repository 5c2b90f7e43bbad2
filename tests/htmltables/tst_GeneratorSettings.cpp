// tst_GeneratorSettings  The generator window's nine-line settings documents: the lines, reading
// them back into the controls, selecting pop-up items by text, and the three settings commands.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "calendar/CalendarSettings.h"
#include "calendar/YearList.h"
#include "engine/LocationName.h"
#include "htmltables/GenerateHTML.h"
#include "htmltables/GeneratorSettings.h"
#include "htmltables/GeneratorSettingsFile.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

namespace {

struct WindowDeleter {
    void operator()(GenerateHTML* w) const { delete w; }
};
using Window = std::unique_ptr<GenerateHTML, WindowDeleter>;

Window NewWindow() {
    Window w(new GenerateHTML);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class tst_GeneratorSettings : public QObject {
    Q_OBJECT
  private slots:
    void init();

    void encodesNineLines();
    void decodesLines_data();
    void decodesLines();

    void roundTripThroughTheWindow_data();
    void roundTripThroughTheWindow();
    void loadingLeavesUnmatchedPopups_data();
    void loadingLeavesUnmatchedPopups();
    void shortDocument();
    void openingBinaryDocumentIsRefused_data();
    void openingBinaryDocumentIsRefused();
    void loadingMissingFileChangesNothing();
    void updatingDuringLoad();
    void setPopupMenu_data();
    void setPopupMenu();
    void windowClosedWhileLoading();

    void saveSettingsAsksOnceThenWrites();
    void saveSettingsCancelAsksAgain();
    void saveSettingsAs();
    void openSettings();
    void unwritableFile_data();
    void unwritableFile();

  private:
    std::unique_ptr<QTemporaryDir> dir;
    QString Path(const QString& name) const { return dir->filePath(name); }
};

void tst_GeneratorSettings::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// The document is nine fields, one per line, in a fixed order: location, first month, first year,
// last month, last year, output path, daylight margin, maximum height and the CSV flag; every line
// ends with a newline, the last one too.
void tst_GeneratorSettings::encodesNineLines() {
    GeneratorSettings s;
    s.location = QStringLiteral("Alameda, California");
    s.firstMonth = QStringLiteral("March");
    s.firstYear = QStringLiteral("2009");
    s.lastMonth = QStringLiteral("May");
    s.lastYear = QStringLiteral("2010");
    s.outputPath = QStringLiteral("/home/u/tables");
    s.daylightMargin = QStringLiteral("1 1/2 minutes");
    s.maximumHeight = QStringLiteral("0.5 ft");
    s.alsoGenCSV = true;
    QCOMPARE(s.Encode(), QByteArray("Alameda, California\nMarch\n2009\nMay\n2010\n/home/u/tables\n"
                                    "1 1/2 minutes\n0.5 ft\ntrue\n"));
    s.alsoGenCSV = false;
    // The flag is written as the word true or false, not as a number.
    QVERIFY(s.Encode().endsWith("\n0.5 ft\nfalse\n"));
    // Decoding what was encoded gives back equal settings, so every field survives a round trip.
    QVERIFY(GeneratorSettings::Decode(s.Encode()) == s);
}

// Each row gives raw document bytes and the four fields checked after Decode; the ninth line
// becomes alsoGenCSV only when it spells true in any letter case with nothing else on the line.
void tst_GeneratorSettings::decodesLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("outputPath");
    QTest::addColumn<QString>("maximumHeight");
    QTest::addColumn<bool>("csv");
    QTest::newRow("LF") << QByteArray("L\nm\ny\nm\ny\n/o\nnone\n2 ft\ntrue\n") << "L"
                        << "/o"
                        << "2 ft" << true;
    // A CRLF pair counts as one line ending, so no carriage return is left at the end of a field;
    // TRUE shows that the flag's letter case is ignored.
    QTest::newRow("CRLF") << QByteArray("L\r\nm\r\ny\r\nm\r\ny\r\n/o\r\nnone\r\n2 ft\r\nTRUE\r\n")
                          << "L"
                          << "/o"
                          << "2 ft" << true;
    // Lone carriage returns also end lines, and the last line needs no ending at all.
    QTest::newRow("CR") << QByteArray("L\rm\ry\rm\ry\r/o\rnone\r2 ft\rTrue") << "L"
                        << "/o"
                        << "2 ft" << true;
    QTest::newRow("no final line ending")
        << QByteArray("L\nm\ny\nm\ny\n/o\nnone\n2 ft\ntrue") << "L"
        << "/o"
        << "2 ft" << true;
    // Eight empty lines still fill the first eight fields with empty strings, so a line's
    // position, not its content, decides which field it is.
    QTest::newRow("empty lines kept") << QByteArray("\n\n\n\n\n\n\n\nfalse\n") << ""
                                      << ""
                                      << "" << false;
    // Any word but true, here yes, reads as false.
    QTest::newRow("other word") << QByteArray("L\nm\ny\nm\ny\n/o\nnone\n2 ft\nyes\n") << "L"
                                << "/o"
                                << "2 ft" << false;
    // A trailing blank is not trimmed, so "true " is not true.
    QTest::newRow("blank after true") << QByteArray("L\nm\ny\nm\ny\n/o\nnone\n2 ft\ntrue \n") << "L"
                                      << "/o"
                                      << "2 ft" << false;
    // Only the first nine lines are read; anything after them is dropped.
    QTest::newRow("lines after the ninth ignored")
        << QByteArray("L\nm\ny\nm\ny\n/o\nnone\n2 ft\ntrue\nextra\nmore\n") << "L"
        << "/o"
        << "2 ft" << true;
    // Every UTF-8 byte order mark at the very start is dropped, two in this row, before the first
    // line is taken as the location.
    QTest::newRow("byte order marks before line 1")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFL\nm\ny\nm\ny\n/o\nnone\n2 ft\ntrue\n") << "L"
        << "/o"
        << "2 ft" << true;
    // A byte order mark after the start is kept as U+FEFF in its field, here at the front of the
    // output path.
    QTest::newRow("U+FEFF inside the document is a character")
        << QByteArray("L\nm\ny\nm\ny\n\xEF\xBB\xBF/o\nnone\n2 ft\ntrue\n") << "L"
        << QString(QChar(0xFEFF)) + "/o"
        << "2 ft" << true;
    // Missing lines give empty strings and a false flag rather than an error; an empty input gives
    // all of them.
    QTest::newRow("six lines") << QByteArray("L\nm\ny\nm\ny\n/o\n") << "L"
                               << "/o"
                               << "" << false;
    QTest::newRow("empty file") << QByteArray() << ""
                                << ""
                                << "" << false;
}

// Only the location, output path, maximum height and flag are compared: the first line, a middle
// line, the last text line and the flag line.
void tst_GeneratorSettings::decodesLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, location);
    QFETCH(QString, outputPath);
    QFETCH(QString, maximumHeight);
    QFETCH(bool, csv);
    const GeneratorSettings s = GeneratorSettings::Decode(bytes);
    QCOMPARE(s.location, location);
    QCOMPARE(s.outputPath, outputPath);
    QCOMPARE(s.maximumHeight, maximumHeight);
    QCOMPARE(s.alsoGenCSV, csv);
}

// Every control set away from its default, saved, then read into a fresh window.
void tst_GeneratorSettings::roundTripThroughTheWindow_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("firstMonth");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastMonth");
    QTest::addColumn<int>("lastYear");
    QTest::addColumn<QString>("outputPath");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("csv");
    QTest::newRow("typical") << "Alameda, California" << 2 << 1 << 10 << 4 << "/home/u/tables" << 4
                             << 1 << false;
    QTest::newRow("1 1/2 minutes, the 90-minute margin")
        << "Point Reyes, California" << 0 << 0 << 11 << 0 << "/t" << 3 << 10 << true;
    QTest::newRow("no location, no output path") << "No Location Specified" << 11 << 7 << 0 << 7
                                                 << "No Output Path Specified" << 6 << 0 << false;
    QTest::newRow("non-ASCII texts")
        << "Baie-Comeau, Québec" << 5 << 3 << 6 << 3 << "/home/ü/marées" << 1 << 5 << true;
    // A listed name cut inside "ñ" keeps its lone byte, which the tide command needs.
    QTest::newRow("location cut inside a character")
        << LocationName::FromListing(
               "Bah\xc3\xad"
               "a Sucia, 0.5 mile south of Isla de Ratones, Ca\xc3",
               LocationName::Charset::Utf8)
        << 2 << 1 << 10 << 4 << "/t" << 4 << 1 << false;
}

void tst_GeneratorSettings::roundTripThroughTheWindow() {
    QFETCH(QString, location);
    QFETCH(int, firstMonth);
    QFETCH(int, firstYear);
    QFETCH(int, lastMonth);
    QFETCH(int, lastYear);
    QFETCH(QString, outputPath);
    QFETCH(int, margin);
    QFETCH(int, height);
    QFETCH(bool, csv);
    // The first window lives in a block so it is destroyed before the fresh window loads, and
    // nothing read back can come from it.
    const QString file = Path(QStringLiteral("a.tidehtml"));
    {
        Window w = NewWindow();
        w->Location->setText(location);
        w->FirstMonth->setCurrentIndex(firstMonth);
        w->FirstYear->setCurrentIndex(firstYear);
        w->LastMonth->setCurrentIndex(lastMonth);
        w->LastYear->setCurrentIndex(lastYear);
        w->OutputPath->setText(outputPath);
        w->DaylightMarginMenu->setCurrentIndex(margin);
        w->MaximumHeightMenu->setCurrentIndex(height);
        w->AlsoGenCSV->setChecked(csv);
        // SaveGeneratorInfo writes to the given path without making it the window's document, so
        // theFile stays empty.
        QVERIFY(GeneratorSettingsFile::SaveGeneratorInfo(*w, file));
        QVERIFY(w->theFile.isEmpty());
        // Nine lines that each end in a newline split into ten parts, the last one empty; a tenth
        // line or a missing final ending would change the count.
        const QList<QByteArray> lines = ReadAll(file).split('\n');
        QCOMPARE(lines.size(), 10);
        // The seventh line holds the margin pop-up's visible text, not its index, so loading has
        // to select items by text.
        QCOMPARE(QString::fromUtf8(lines[6]), w->DaylightMarginMenu->currentText());
        QCOMPARE(lines[8], csv ? QByteArray("true") : QByteArray("false"));
    }
    // Loading selects each pop-up by its saved text, so equal indices show that every saved text
    // names an item in the fresh window's lists.
    Window w = NewWindow();
    QVERIFY(GeneratorSettingsFile::LoadGeneratorInfo(*w, file));
    QCOMPARE(w->Location->text(), location);
    QCOMPARE(w->FirstMonth->currentIndex(), firstMonth);
    QCOMPARE(w->FirstYear->currentIndex(), firstYear);
    QCOMPARE(w->LastMonth->currentIndex(), lastMonth);
    QCOMPARE(w->LastYear->currentIndex(), lastYear);
    QCOMPARE(w->OutputPath->text(), outputPath);
    QCOMPARE(w->DaylightMarginMenu->currentIndex(), margin);
    QCOMPARE(w->MaximumHeightMenu->currentIndex(), height);
    QCOMPARE(w->AlsoGenCSV->isChecked(), csv);
    // Loading leaves theFile alone too, and lowers updating when it is done.
    QVERIFY(w->theFile.isEmpty());
    QVERIFY(!w->updating);
}

// Rows whose texts match no pop-up item: each expected value is what the pop-up showed before
// loading, while texts that do match are still selected.
void tst_GeneratorSettings::loadingLeavesUnmatchedPopups_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("firstMonth");
    QTest::addColumn<QString>("firstYear");
    QTest::addColumn<QString>("height");
    // One past YearList::LastYear() is a year that no year pop-up lists.
    const QByteArray after = QByteArray::number(YearList::LastYear() + 1);
    QTest::newRow("year after the list")
        << "L\nMarch\n" + after + "\nMay\n2009\n/o\nnone\n2 ft\ntrue\n"
        << "March"
        << "2010"
        << "2 ft";
    // Matching ignores letter case: JUNE selects June and 1 FT selects 1 ft. This document has
    // only eight lines, so the flag line is missing.
    QTest::newRow("month in capitals")
        << QByteArray("L\nJUNE\n2009\nMay\n2009\n/o\nnone\n1 FT\n") << "June"
        << "2009"
        << "1 ft";
    // Texts are compared as text, not as numbers, so 2.0 ft matches no item and the height stays
    // at its default, 3 ft.
    QTest::newRow("height with a decimal zero")
        << QByteArray("L\nMarch\n2009\nMay\n2009\n/o\nnone\n2.0 ft\n") << "March"
        << "2009"
        << "3 ft";
    // Blanks are not trimmed, so " March" leaves FirstMonth at its default January, while the year
    // line still selects 2009.
    QTest::newRow("blanks around a month")
        << QByteArray("L\n March\n2009\nMay\n2009\n/o\nnone\n2 ft\n") << "January"
        << "2009"
        << "2 ft";
}

void tst_GeneratorSettings::loadingLeavesUnmatchedPopups() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, firstMonth);
    QFETCH(QString, firstYear);
    QFETCH(QString, height);
    const QString file = Path(QStringLiteral("b.tidehtml"));
    Write(file, bytes);
    Window w = NewWindow();
    // Set before loading, so rows whose year matches nothing can show that the pop-up kept this
    // earlier text, 2010, instead of moving to another item.
    w->FirstYear->setCurrentText(QStringLiteral("2010"));
    QVERIFY(GeneratorSettingsFile::LoadGeneratorInfo(*w, file));
    QCOMPARE(w->FirstMonth->currentText(), firstMonth);
    QCOMPARE(w->FirstYear->currentText(), firstYear);
    QCOMPARE(w->MaximumHeightMenu->currentText(), height);
}

// A two-line document: lines past its end read as empty, which clears text fields and the flag but
// selects nothing in the pop-ups.
void tst_GeneratorSettings::shortDocument() {
    const QString file = Path(QStringLiteral("short.tidehtml"));
    Write(file, "Alameda, California\nMarch\n");
    Window w = NewWindow();
    w->OutputPath->setText(QStringLiteral("/was/here"));
    w->LastMonth->setCurrentIndex(4);
    w->DaylightMarginMenu->setCurrentIndex(2);
    // The flag starts checked, so the unchecked box after loading comes from the missing ninth
    // line.
    QVERIFY(w->AlsoGenCSV->isChecked());
    QVERIFY(GeneratorSettingsFile::LoadGeneratorInfo(*w, file));
    QCOMPARE(w->Location->text(), QStringLiteral("Alameda, California"));
    QCOMPARE(w->FirstMonth->currentText(), QStringLiteral("March"));
    // The empty month and margin lines match no item, so these pop-ups keep the values set before
    // loading.
    QCOMPARE(w->LastMonth->currentIndex(), 4);
    // A text field takes the empty string from a missing line, so the path set earlier is erased.
    QCOMPARE(w->OutputPath->text(), QString());
    QCOMPARE(w->DaylightMarginMenu->currentIndex(), 2);
    QVERIFY(!w->AlsoGenCSV->isChecked());
}

// The open dialog offers calendar settings documents too. Any text file is read as the nine
// lines; a file holding a NUL byte (every calendar settings document does) is no text, and one
// longer than the longest document is no document: it is refused, changes no control and does
// not become the document that Save Settings overwrites.
void tst_GeneratorSettings::openingBinaryDocumentIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("firstLine");  // the Location label after a file that is read
    CalendarSettings calendar;
    calendar.location = QStringLiteral("Seattle, Puget Sound, Washington");
    QTest::newRow("calendar settings") << calendar.Encode() << true << QString();
    // A document saved in the first calendar settings format, read from the test data folder; if
    // it cannot be opened the data function fails.
    QFile saved(QStringLiteral(QUORVEX_TEST_FIXTURES "/settings-corpus/full-v1.quorvex"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QTest::newRow("calendar settings, first version") << saved.readAll() << true << QString();
    // Nine lines that would load cleanly are still refused because of the one NUL after them.
    QTest::newRow("NUL after nine good lines")
        << QByteArray("Here\nMay\n2009\nMay\n2009\n/t\nnone\n0 ft\ntrue\n") + '\0' << true
        << QString();
    QTest::newRow("plain text") << QByteArray("Notes about tides\nMay\n") << false
                                << "Notes about tides";
    // A byte that is not valid UTF-8 does not make the file binary; the first line becomes the
    // location the same way FromListing turns those bytes into a name.
    QTest::newRow("Latin-1 text") << QByteArray("Caf\xe9\nMay\n") << false
                                  << LocationName::FromListing("Caf\xe9",
                                                               LocationName::Charset::Utf8);
    // head is 41 bytes: Here, May, 2009, May, 2009, /t, none, 0 ft and true, each with its
    // newline; padding newlines bring the total to exactly kLongestDocument, or to one byte more.
    const QByteArray head("Here\nMay\n2009\nMay\n2009\n/t\nnone\n0 ft\ntrue\n");
    const qsizetype longest = GeneratorSettings::kLongestDocument;
    QTest::newRow("text exactly as long as the longest document")
        << head + QByteArray(longest - head.size(), '\n') << false << "Here";
    // One byte past kLongestDocument is refused even though only newlines were added.
    QTest::newRow("text longer than any document")
        << head + QByteArray(longest + 1 - head.size(), '\n') << true << QString();
}

void tst_GeneratorSettings::openingBinaryDocumentIsRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    QFETCH(QString, firstLine);
    // For the test's duration the file dialogs go through this object: Answer queues the path a
    // dialog returns, and messages records each message shown.
    ScriptedDialogs dialogs;
    const QString file = Path(QStringLiteral("chosen.quorvex"));
    Write(file, bytes);
    const QString earlier = Path(QStringLiteral("earlier.tidehtml"));
    Window w = NewWindow();
    // An earlier document for the window, so a refused file can be shown not to replace it.
    w->theFile = earlier;
    w->Location->setText(QStringLiteral("Port Angeles, Strait Of Juan De Fuca, Washington"));
    w->FirstMonth->setCurrentIndex(2);
    w->FirstYear->setCurrentIndex(3);
    w->LastMonth->setCurrentIndex(4);
    w->LastYear->setCurrentIndex(5);
    w->OutputPath->setText(QStringLiteral("/home/u/tables"));
    w->DaylightMarginMenu->setCurrentIndex(4);
    w->MaximumHeightMenu->setCurrentIndex(2);
    // Reads every control as text, the flag as true or false, so the state before and after
    // opening compares as one list.
    const auto controls = [&w] {
        return QStringList{
            w->Location->text(),
            w->FirstMonth->currentText(),
            w->FirstYear->currentText(),
            w->LastMonth->currentText(),
            w->LastYear->currentText(),
            w->OutputPath->text(),
            w->DaylightMarginMenu->currentText(),
            w->MaximumHeightMenu->currentText(),
            w->AlsoGenCSV->isChecked() ? QStringLiteral("true") : QStringLiteral("false")};
    };
    const QStringList before = controls();

    dialogs.Answer(file);
    // The open command returns true whether the chosen file was read or refused.
    QCOMPARE(GeneratorSettingsFile::FileOpenSettings_Action(*w), true);
    QVERIFY(!w->updating);
    // A file that is read replaces the controls from its lines and becomes theFile; its second
    // line, May, selects May.
    if (!refused) {
        QCOMPARE(dialogs.messages, QStringList());
        QCOMPARE(w->theFile, file);
        QCOMPARE(w->Location->text(), firstLine);
        QCOMPARE(w->FirstMonth->currentText(), QStringLiteral("May"));
        return;
    }
    // A refused file shows exactly one message and changes nothing else.
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Invalid Quorvex settings file")});
    QCOMPARE(controls(), before);
    QCOMPARE(w->theFile, earlier);
    // Save Settings writes the window's document, and the refused file keeps its bytes.
    QCOMPARE(GeneratorSettingsFile::FileSaveSettings_Action(*w), false);
    QCOMPARE(ReadAll(file), bytes);
    QVERIFY(ReadAll(earlier).startsWith("Port Angeles, Strait Of Juan De Fuca, Washington\n"));
}

// A missing file is no error for LoadGeneratorInfo: it returns true, changes no control and leaves
// updating as it found it.
void tst_GeneratorSettings::loadingMissingFileChangesNothing() {
    Window w = NewWindow();
    w->updating = true;
    w->Location->setText(QStringLiteral("Here"));
    // updating was raised beforehand to show that this early return does not touch it.
    QVERIFY(GeneratorSettingsFile::LoadGeneratorInfo(*w, Path(QStringLiteral("none.tidehtml"))));
    QVERIFY(w->updating);
    QCOMPARE(w->Location->text(), QStringLiteral("Here"));

    // Loading lowers `updating` at the end, whatever it was before.
    const QString file = Path(QStringLiteral("c.tidehtml"));
    Write(file, "L\nMarch\n");
    QVERIFY(GeneratorSettingsFile::LoadGeneratorInfo(*w, file));
    QVERIFY(!w->updating);
}

// Events that run during the load's yields see `updating` raised.
void tst_GeneratorSettings::updatingDuringLoad() {
    const QString file = Path(QStringLiteral("d.tidehtml"));
    Write(file, "L\nDecember\n2009\nMay\n2009\n/o\n3 hours\n5 ft\ntrue\n");
    Window w = NewWindow();
    // seen counts timer runs during the load, seenUpdating the runs in which the window had
    // updating raised.
    int seen = 0;
    int seenUpdating = 0;
    QTimer timer;
    timer.setInterval(0);
    // A zero-interval timer runs only when the event loop processes events, so any run during the
    // synchronous LoadGeneratorInfo call means the load yielded to the loop.
    connect(&timer, &QTimer::timeout, this, [&] {
        ++seen;
        if (w->updating) ++seenUpdating;
    });
    timer.start();
    QVERIFY(GeneratorSettingsFile::LoadGeneratorInfo(*w, file));
    timer.stop();
    // At least one yield happened and updating was raised in every one; afterwards it is lowered.
    QVERIFY(seen > 0);
    QCOMPARE(seenUpdating, seen);
    QVERIFY(!w->updating);
}

// Rows give a text and the MaximumHeightMenu index expected after SetPopupMenu; index 6 is the
// default, so a text that matches no item leaves it there.
void tst_GeneratorSettings::setPopupMenu_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("2 ft is the fifth item") << "2 ft" << 4;
    // Letter case is ignored: 5 FT selects the eleventh item, index 10.
    QTest::newRow("letter case ignored") << "5 FT" << 10;
    // Apart from case, matching is exact: 2.0 ft, a trailing blank and the empty text each select
    // nothing.
    QTest::newRow("decimal zero: no match") << "2.0 ft" << 6;
    QTest::newRow("trailing blank: no match") << "2 ft " << 6;
    QTest::newRow("empty: no match") << "" << 6;
}

void tst_GeneratorSettings::setPopupMenu() {
    QFETCH(QString, text);
    QFETCH(int, index);
    Window w = NewWindow();
    QCOMPARE(w->MaximumHeightMenu->currentIndex(), 6);
    bool updatingInChange = false;
    // Records updating at the moment the selection changes, to show that SetPopupMenu raises it
    // around the change.
    connect(w->MaximumHeightMenu, &QComboBox::currentIndexChanged, this,
            [&] { updatingInChange = w->updating; });
    // SetPopupMenu returns true whether or not it found a match.
    QVERIFY(GeneratorSettingsFile::SetPopupMenu(*w, w->MaximumHeightMenu, text));
    QCOMPARE(w->MaximumHeightMenu->currentIndex(), index);
    QVERIFY(!w->updating);
    // Without a match the index stays at 6 and the signal does not fire, so there is nothing
    // recorded to check.
    if (index != 6) QVERIFY(updatingInChange);

    // The earlier value of `updating` comes back after a selection.
    w->updating = true;
    // updating is already true before this call and still true after it, so SetPopupMenu restores
    // the earlier value rather than clearing it.
    QVERIFY(GeneratorSettingsFile::SetPopupMenu(*w, w->MaximumHeightMenu, QStringLiteral("0 ft")));
    QCOMPARE(w->MaximumHeightMenu->currentIndex(), 0);
    QVERIFY(w->updating);
}

// A window deleted during one of the load's yields ends the load without touching it.
void tst_GeneratorSettings::windowClosedWhileLoading() {
    const QString file = Path(QStringLiteral("e.tidehtml"));
    Write(file, "L\nDecember\n2015\nDecember\n2015\n/o\n3 hours\n5 ft\ntrue\n");
    // The QPointer becomes null once the window is deleted, so the test can check the deletion
    // without touching a freed object.
    QPointer<GenerateHTML> w = new GenerateHTML;
    // The single shot runs at the load's first yield to the event loop; with the window as its
    // context it runs only while the window exists.
    QTimer::singleShot(0, w.data(), [&] { delete w.data(); });
    // LoadGeneratorInfo returns false when its window is deleted during a yield.
    QVERIFY(!GeneratorSettingsFile::LoadGeneratorInfo(*w, file));
    QVERIFY(w.isNull());
}

// The first Save Settings on a window with no document asks for a path once; later saves write to
// that path without asking.
void tst_GeneratorSettings::saveSettingsAsksOnceThenWrites() {
    ScriptedDialogs dialogs;
    const QString file = Path(QStringLiteral("s.tidehtml"));
    dialogs.Answer(file);
    Window w = NewWindow();
    w->Location->setText(QStringLiteral("First"));
    // Save Settings returns false after writing the file.
    QCOMPARE(GeneratorSettingsFile::FileSaveSettings_Action(*w), false);
    QCOMPARE(dialogs.requests.size(), 1);
    const DialogRequest r = dialogs.requests[0];
    // The request is a save-as dialog that suggests Tide Generator Settings.tidehtml and filters
    // for *.tidehtml files.
    QCOMPARE(int(r.kind), int(DialogRequest::Kind::SaveAs));
    QCOMPARE(r.suggestedName, QStringLiteral("Tide Generator Settings.tidehtml"));
    QVERIFY(r.nameFilter.contains(QStringLiteral("*.tidehtml")));
    QCOMPARE(w->theFile, file);
    QVERIFY(ReadAll(file).startsWith("First\n"));

    // With theFile now set, a second save asks nothing and overwrites the file with the new
    // location.
    w->Location->setText(QStringLiteral("Second"));
    QCOMPARE(GeneratorSettingsFile::FileSaveSettings_Action(*w), false);
    QCOMPARE(dialogs.requests.size(), 1);
    QVERIFY(ReadAll(file).startsWith("Second\n"));
}

// With no answer queued the dialog is cancelled: the command returns true, sets no document and so
// asks again the next time.
void tst_GeneratorSettings::saveSettingsCancelAsksAgain() {
    ScriptedDialogs dialogs;
    Window w = NewWindow();
    QCOMPARE(GeneratorSettingsFile::FileSaveSettings_Action(*w), true);
    QVERIFY(w->theFile.isEmpty());
    QCOMPARE(GeneratorSettingsFile::FileSaveSettings_Action(*w), true);
    QCOMPARE(dialogs.requests.size(), 2);
}

// Save Settings As always asks, even when the window already has a document.
void tst_GeneratorSettings::saveSettingsAs() {
    ScriptedDialogs dialogs;
    Window w = NewWindow();
    const QString first = Path(QStringLiteral("one.tidehtml"));
    const QString second = Path(QStringLiteral("two.tidehtml"));
    w->theFile = first;
    // Cancelling keeps the old theFile and writes no file.
    QCOMPARE(GeneratorSettingsFile::FileSaveSettingsAs_Action(*w), false);  // cancelled
    QCOMPARE(w->theFile, first);
    QVERIFY(!QFile::exists(first));

    dialogs.Answer(second);
    QCOMPARE(GeneratorSettingsFile::FileSaveSettingsAs_Action(*w), false);
    QCOMPARE(w->theFile, second);
    QCOMPARE(dialogs.requests.size(), 2);
    // The suggested name stays the default, not the name of the current document.
    QCOMPARE(dialogs.requests[1].suggestedName, QStringLiteral("Tide Generator Settings.tidehtml"));
    // Nine newlines make one full settings document.
    QCOMPARE(ReadAll(second).count('\n'), 9);
}

void tst_GeneratorSettings::openSettings() {
    ScriptedDialogs dialogs;
    const QString file = Path(QStringLiteral("o.tidehtml"));
    Write(file, "Opened\nMay\n");
    Window w = NewWindow();
    // No answer is queued, so the open dialog is cancelled; the command still returns true and
    // theFile stays empty.
    QCOMPARE(GeneratorSettingsFile::FileOpenSettings_Action(*w), true);  // cancelled
    QVERIFY(w->theFile.isEmpty());
    const DialogRequest r = dialogs.requests.value(0);
    QCOMPARE(int(r.kind), int(DialogRequest::Kind::Open));
    // The open dialog's filter offers both file patterns; QVERIFY2 prints the whole filter when
    // one is missing.
    for (const char* pattern : {"*.quorvex", "*.tidehtml"})
        QVERIFY2(r.nameFilter.contains(QLatin1String(pattern)), qPrintable(r.nameFilter));

    dialogs.Answer(file);
    QCOMPARE(GeneratorSettingsFile::FileOpenSettings_Action(*w), true);
    QCOMPARE(w->Location->text(), QStringLiteral("Opened"));
    QCOMPARE(w->FirstMonth->currentText(), QStringLiteral("May"));
    QCOMPARE(w->theFile, file);

    // A file that cannot be read still becomes the window's document.
    const QString missing = Path(QStringLiteral("missing.tidehtml"));
    dialogs.Answer(missing);
    QCOMPARE(GeneratorSettingsFile::FileOpenSettings_Action(*w), true);
    QCOMPARE(w->theFile, missing);
    // Loading a missing file changes no control, so the location from the previous open stays.
    QCOMPARE(w->Location->text(), QStringLiteral("Opened"));
}

// A document that cannot be written (a folder that cannot hold it, a disk that fills up) is
// reported with its path; an earlier document of that name and theFile stay as they were.
void tst_GeneratorSettings::unwritableFile_data() {
    QTest::addColumn<QString>("command");  // "Save Settings As" or "Save Settings"
    QTest::addColumn<QString>("theFile");  // before the command
    QTest::addColumn<bool>("diskFull");    // else the path lies under a plain file
    QTest::newRow("Save Settings As, no such folder") << "Save Settings As"
                                                      << "/earlier.tidehtml" << false;
    QTest::newRow("Save Settings As, disk full") << "Save Settings As"
                                                 << "" << true;
    QTest::newRow("first Save Settings, no such folder") << "Save Settings"
                                                         << "" << false;
    QTest::newRow("Save Settings, disk full") << "Save Settings"
                                              << "target" << true;
}

void tst_GeneratorSettings::unwritableFile() {
    QFETCH(QString, command);
    QFETCH(QString, theFile);
    QFETCH(bool, diskFull);
    ScriptedDialogs dialogs;
    Window w = NewWindow();
    w->Location->setText(QStringLiteral("A location long enough not to fit"));
    // A plain file that no path can go under, so blocker/x.tidehtml can never be created.
    const QString blocker = Path(QStringLiteral("plain file"));
    Write(blocker, "x");
    // With a full disk the target is a document already holding earlier, to show that a failed
    // write keeps its old bytes.
    const QString target =
        diskFull ? Path(QStringLiteral("kept.tidehtml")) : blocker + QStringLiteral("/x.tidehtml");
    const QByteArray earlier("Earlier\nMay\n2009\nJune\n2010\n/t\n1 hour\n2 ft\ntrue\n");
    if (diskFull) Write(target, earlier);
    // The row value target stands for the target path, which is only known once the temporary
    // folder exists.
    if (theFile == QLatin1String("target")) theFile = target;
    w->theFile = theFile;
    // An answer is queued only when the command will ask for a path: for Save Settings As, or for
    // a window with no document; dialogs.answers being empty afterwards shows each queued answer
    // was used.
    if (theFile.isEmpty() || command == QLatin1String("Save Settings As")) dialogs.Answer(target);
    {
        // A 16-byte file size limit makes writing the location line, 33 bytes plus its newline,
        // fail as on a full disk; the limit ends with the block, so it applies to the command
        // alone.
        FileSizeLimit limit(diskFull ? 16 : RLIM_INFINITY);
        QVERIFY(limit.isValid());
        QCOMPARE(command == QLatin1String("Save Settings As")
                     ? GeneratorSettingsFile::FileSaveSettingsAs_Action(*w)
                     : GeneratorSettingsFile::FileSaveSettings_Action(*w),
                 false);
    }
    QVERIFY(dialogs.answers.isEmpty());
    // The one message names the path that could not be written.
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Unable to save to file ") + target});
    QCOMPARE(w->theFile, theFile);
    QCOMPARE(ReadAll(blocker), QByteArray("x"));
    if (diskFull) QCOMPARE(ReadAll(target), earlier);
    // Listing hidden files too shows that no partial or temporary file is left in the folder
    // beside plain file and, with a full disk, kept.tidehtml.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             diskFull ? (QStringList{"kept.tidehtml", "plain file"}) : QStringList{"plain file"});
}

QUORVEX_TEST_MAIN(tst_GeneratorSettings)
#include "tst_GeneratorSettings.moc"
