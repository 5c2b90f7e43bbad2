// tst_CalendarSettingsFile  Calendar settings documents through the calendar window: saving and
// opening every control, damaged and rejected documents, and the three settings commands.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "calendar/CalendarSettings.h"
#include "calendar/CalendarSettingsFile.h"
#include "calendar/QuorvexWindow.h"
#include "calendar/YearList.h"
#include "platform/Folders.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

namespace {

// Owns each test's window, so it is deleted when the test function returns, including an early
// return after a failed QVERIFY or QCOMPARE.
struct WindowDeleter {
    void operator()(QuorvexWindow* w) const { delete w; }
};
using Window = std::unique_ptr<QuorvexWindow, WindowDeleter>;

Window NewWindow() {
    Window w(new QuorvexWindow);
    // A close would otherwise let Qt delete the window while the unique_ptr still holds it, and
    // the pointer would then delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// Every control of the document, as one comparable text per control.
QStringList State(const QuorvexWindow& w) {
    // Yields twenty entries in a fixed order: 0 location, 1 to 4 the period, 5 to 9 high tides, 10
    // to 14 low tides, 15 to 17 the three boxes, 18 output path, 19 format. kTypicalState, the
    // expected[...] edits and damaged's "*" marks all index by this order. Month, hour and format
    // popups compare by index, and years compare by item text.
    const auto b = [](const QCheckBox* c) { return c->isChecked() ? "on" : "off"; };
    const auto i = [](const QComboBox* c) { return QString::number(c->currentIndex()); };
    return {w.Location->text(),      i(w.FirstMonth),           w.FirstYear->currentText(),
            i(w.LastMonth),          w.LastYear->currentText(), b(w.IncludeHighTides),
            w.HighTideAbove->text(), w.HighTideBelow->text(),   i(w.HighTideBefore),
            i(w.HighTideAfter),      b(w.IncludeLowTides),      w.LowTideAbove->text(),
            w.LowTideBelow->text(),  i(w.LowTideBefore),        i(w.LowTideAfter),
            b(w.SunriseSunset),      b(w.MoonriseMoonset),      b(w.ShowMoonPhases),
            w.OutputPath->text(),    i(w.OutputFormat)};
}

// Turns hex text into raw bytes, so numbers appear as they are stored: "07d9" is the big-endian
// 16-bit 2009.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }
// Prefixes one length byte, so P("5.5") is 03 35 2e 35. That byte only counts texts of up to 255
// bytes, which is all the fixtures here use.
QByteArray P(const QByteArray& text) { return char(text.size()) + text; }

// A version 2 document written field by field: "Alameda, California", March 2009 to November
// 2012, high tides off, above "5.5" below "7", before 6 PM after 6 AM, low tides on, above "-1"
// below "0.5", before noon after 3 AM, sunrise on, moonrise off, phases on, "/t/a.xml", RSS.
// Fields start at: location 4, first month 24, first year 26, last month 28, last year 30,
// include high tides 32, high-tide hours 39 and 41, output format 67 (69 bytes in all).
QByteArray TypicalDocument(const char* version = "00000002") {
    // Tracing the offsets: the 4-byte version; at 4, a length byte plus 19 bytes; four 16-bit
    // period fields at 24 to 31; the byte at 32; P("5.5") at 33 and P("7") at 37; hours at 39 and
    // 41; low tides at 43; texts at 44 and 47; hours at 51 and 53; three boxes at 55 to 57;
    // P("/t/a.xml") at 58 to 66; format at 67.
    return Hex(version) + P("Alameda, California") +
           Hex("0002"
               "07d9"
               "000a"
               "07dc"
               "00") +
           P("5.5") + P("7") +
           Hex("0012"
               "0006"
               "01") +
           P("-1") + P("0.5") +
           Hex("000c"
               "0003"
               "01"
               "00"
               "01") +
           P("/t/a.xml") + Hex("0003");
}

// The typical document as State reports it. Months and hours appear as indexes ("2" for March,
// "18" for 6 PM, "12" for noon), and years appear as item text.
const QStringList kTypicalState{"Alameda, California",
                                "2",
                                "2009",
                                "10",
                                "2012",
                                "off",
                                "5.5",
                                "7",
                                "18",
                                "6",
                                "on",
                                "-1",
                                "0.5",
                                "12",
                                "3",
                                "on",
                                "off",
                                "on",
                                "/t/a.xml",
                                "3"};

// A failed open makes QVERIFY fail the test and return from this helper only; the caller goes on
// running.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable or missing file gives an empty array, so byte comparisons against it fail instead
// of throwing.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// QtTest calls init before every test function and every data row, so each case starts with its
// own empty temporary folder.
class tst_CalendarSettingsFile : public QObject {
    Q_OBJECT
  private slots:
    void init();

    void roundTrip_data();
    void roundTrip();
    void openingAFixtureWrittenByteByByte();
    void textsOf255BytesInTheOriginalLayout();
    void allTextsEmpty();
    void longestDocumentOpens();
    void rejected_data();
    void rejected();
    void damaged_data();
    void damaged();
    void corpusOpensInAWindow();
    void openingLeavesTheRestAlone();

    void suggestedNames_data();
    void suggestedNames();
    void saveSettingsAs();
    void saveSettingsAsksOnceThenWrites();
    void saveFailureIsReported_data();
    void saveFailureIsReported();
    void openSettings();

  private:
    // Replacing this pointer destroys the previous QTemporaryDir, which by default removes its
    // folder and every file a test left in it.
    std::unique_ptr<QTemporaryDir> dir;
    QString Path(const QString& name) const { return dir->filePath(name); }
};

void tst_CalendarSettingsFile::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void tst_CalendarSettingsFile::roundTrip_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("outputPath");
    QTest::addColumn<QString>("text");  // the four filter fields take variations of it
    QTest::addColumn<int>("month");     // first month; the last month is 11 - month
    QTest::addColumn<int>("year");      // index of the first year; the last year takes the next
    QTest::addColumn<int>("hour");      // before-hours; the after-hours take 23 - hour
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("on");  // sunrise and phases; moonrise and the tide boxes take !on
    // The "ends of every list" row uses this minus one, because roundTrip puts the last year at
    // the next index, which then lands on the final item.
    const int lastYearIndex = int(YearList::Items().size()) - 1;
    QTest::newRow("typical") << "Alameda, California"
                             << "/home/u/tides.ics"
                             << "5.5" << 2 << 1 << 18 << 1 << true;
    // Month 11, year at the end and hour 23 drive each partner control to its other end. The last
    // month becomes 0, the after-hours become 0, and the low-tide hours wrap to 4 and 6.
    QTest::newRow("ends of every list") << "Point Reyes"
                                        << "/t.csv"
                                        << "-0.25" << 11 << lastYearIndex - 1 << 23 << 3 << false;
    // The location (307 characters), the path (605) and the filter texts (255 and 256 bytes) pass
    // 255, which a single length byte as in P could not count. The row checks only that they come
    // back whole.
    QTest::newRow("path and location over 254 bytes")
        << "Place, " + QString(300, QLatin1Char('p'))
        << "/" + QString(600, QLatin1Char('d')) + ".xml" << QString(255, QLatin1Char('9')) << 0 << 0
        << 0 << 2 << true;
    // Accented letters and "½" take more than one byte each in UTF-8, so a byte count and a
    // character count differ for these texts.
    QTest::newRow("non-ASCII texts") << "Baie-Comeau, Québec"
                                     << "/home/ü/marées.ics"
                                     << "½" << 5 << 3 << 12 << 0 << false;
    // An empty text still yields "1", "-1" and "2" in three of the filter fields, so only the
    // high-tide above field is empty.
    QTest::newRow("nothing chosen") << "No Location Specified"
                                    << "No Output Path Specified"
                                    << "" << 6 << 2 << 1 << 3 << true;
}

// Every control set away from its default, saved, and opened in a fresh window.
void tst_CalendarSettingsFile::roundTrip() {
    QFETCH(QString, location);
    QFETCH(QString, outputPath);
    QFETCH(QString, text);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, hour);
    QFETCH(int, format);
    QFETCH(bool, on);
    const QString file = Path(QStringLiteral("round.quorvex"));

    // Each control is driven from the row, so every field of the document is written with a value
    // that differs from the fresh window's.
    Window a = NewWindow();
    a->Location->setText(location);
    a->FirstMonth->setCurrentIndex(month);
    a->FirstYear->setCurrentIndex(year);
    // 11 - month stays within the twelve month indexes for any month 0 to 11.
    a->LastMonth->setCurrentIndex(11 - month);
    // This needs year to be below the last index, which every row keeps.
    a->LastYear->setCurrentIndex(year + 1);
    a->IncludeHighTides->setChecked(!on);
    a->HighTideAbove->setText(text);
    a->HighTideBelow->setText(text + QLatin1Char('1'));
    a->HighTideBefore->setCurrentIndex(hour);
    a->HighTideAfter->setCurrentIndex(23 - hour);
    a->IncludeLowTides->setChecked(!on);
    a->LowTideAbove->setText(QLatin1Char('-') + text);
    a->LowTideBelow->setText(text + QLatin1Char('2'));
    // The modulo keeps the index within the 24 hours: hour 23 gives 28 % 24 = 4 here and 30 % 24 =
    // 6 on the next line.
    a->LowTideBefore->setCurrentIndex((hour + 5) % 24);
    a->LowTideAfter->setCurrentIndex((hour + 7) % 24);
    a->SunriseSunset->setChecked(on);
    a->MoonriseMoonset->setChecked(!on);
    a->ShowMoonPhases->setChecked(on);
    a->OutputPath->setText(outputPath);
    a->OutputFormat->setCurrentIndex(format);
    QVERIFY(CalendarSettingsFile::SaveFile(*a, file));
    // A successful save records its path as the window's current document.
    QCOMPARE(a->theFile, file);

    Window b = NewWindow();
    // If a fresh window already matched, the comparison after opening would prove nothing.
    QVERIFY(State(*b) != State(*a));
    QVERIFY(CalendarSettingsFile::OpenFile(*b, file));
    QCOMPARE(State(*b), State(*a));
    // Opening also makes the opened path the current document.
    QCOMPARE(b->theFile, file);
}

// The byte layout, independent of the writer: a document built byte by byte opens into the
// controls, and saving those controls writes the same bytes.
void tst_CalendarSettingsFile::openingAFixtureWrittenByteByByte() {
    const QString file = Path(QStringLiteral("fixture.quorvex"));
    // 69 bytes = 4 version + 20 location + 9 + 6 filter texts + 5 + 7 + 9 path + 7 more fixed
    // fields + 2 format, as traced in TypicalDocument.
    QCOMPARE(TypicalDocument().size(), 69);
    Write(file, TypicalDocument());
    Window w = NewWindow();
    QVERIFY(CalendarSettingsFile::OpenFile(*w, file));
    QCOMPARE(State(*w), kTypicalState);
    QCOMPARE(w->FirstYear->currentIndex(), 1);  // 2009 in a list that starts at "2008"

    const QString again = Path(QStringLiteral("again.quorvex"));
    QVERIFY(CalendarSettingsFile::SaveFile(*w, again));
    // Saving the opened controls reproduces the hand-built bytes exactly, so reader and writer
    // agree on the layout and the writer emits version 2.
    QCOMPARE(ReadAll(again), TypicalDocument());

    // A version 1 document reads exactly alike.
    Window v1 = NewWindow();
    // Only the four version bytes differ from the version 2 fixture, and the same path is
    // overwritten.
    Write(file, TypicalDocument("00000001"));
    QVERIFY(CalendarSettingsFile::OpenFile(*v1, file));
    QCOMPARE(State(*v1), kTypicalState);
}

// A document of the original layout, whose 255-byte texts take one length byte, opens with every
// control set, and Save Settings writes it back byte for byte.
void tst_CalendarSettingsFile::textsOf255BytesInTheOriginalLayout() {
    // 22 bytes of "Seattle, Puget Sound, " plus 233 make 255, the most a single length byte can
    // count. The path is 1 + 250 + 4, and the above field is 254 + 1.
    const QByteArray location = "Seattle, Puget Sound, " + QByteArray(233, 'W');
    const QByteArray path = "/" + QByteArray(250, 'd') + ".xml";
    const QByteArray above = QByteArray(254, '0') + "9";
    QCOMPARE(location.size(), 255);
    QCOMPARE(path.size(), 255);
    QCOMPARE(above.size(), 255);
    // The "ff" bytes are the length 255 for the location, the high-tide above field and the output
    // path. Everything else is laid out as in TypicalDocument.
    const QByteArray bytes = Hex("00000002") + Hex("ff") + location +
                             Hex("0002"
                                 "07d9"
                                 "000a"
                                 "07dc"
                                 "00") +
                             Hex("ff") + above + P("7") +
                             Hex("0012"
                                 "0006"
                                 "01") +
                             P("-1") + P("0.5") +
                             Hex("000c"
                                 "0003"
                                 "01"
                                 "00"
                                 "01") +
                             Hex("ff") + path + Hex("0003");
    const QString file = Path(QStringLiteral("original.quorvex"));
    Write(file, bytes);

    // Answer supplies the path the next file dialog returns, and messages collects every message
    // shown while this object lives.
    ScriptedDialogs dialogs;
    Window w = NewWindow();
    dialogs.Answer(file);
    // Goes through the window's own Open Settings command, which asks for a file, rather than
    // calling OpenFile directly.
    QVERIFY(w->FileOpenSettings_Action());
    QCOMPARE(dialogs.messages, QStringList{});
    QStringList expected = kTypicalState;
    // fromLatin1 matches the reader's result here only because these texts are plain ASCII.
    expected[0] = QString::fromLatin1(location);
    expected[6] = QString::fromLatin1(above);
    expected[18] = QString::fromLatin1(path);
    QCOMPARE(State(*w), expected);
    QCOMPARE(w->theFile, file);

    // Save Settings writes to theFile, which the open set, without asking. Matching bytes show the
    // writer keeps a one-byte length for 255-byte texts.
    QVERIFY(w->FileSaveSettings_Action());
    QCOMPARE(ReadAll(file), bytes);
}

void tst_CalendarSettingsFile::allTextsEmpty() {
    // Every text has length 00, and every number differs from the typical document's. The years
    // are 2009 and 2010, the hours 3, 4, 5 and 6, and the format is 1.
    const QByteArray empty =
        Hex("00000002"
            "00"
            "0001"
            "07d9"
            "0002"
            "07da"
            "01"
            "00"
            "00"
            "0003"
            "0004"
            "01"
            "00"
            "00"
            "0005"
            "0006"
            "00"
            "00"
            "00"
            "00"
            "0001");
    // 33 is the typical 69 bytes less its 36 text bytes (19 + 3 + 1 + 2 + 3 + 8).
    QCOMPARE(empty.size(), 33);
    const QString file = Path(QStringLiteral("empty.quorvex"));
    Write(file, empty);
    Window w = NewWindow();
    // These fields start non-empty, so an empty text in the document must actually clear them.
    w->HighTideAbove->setText(QStringLiteral("1"));
    w->HighTideBelow->setText(QStringLiteral("2"));
    w->LowTideAbove->setText(QStringLiteral("3"));
    w->LowTideBelow->setText(QStringLiteral("4"));
    QVERIFY(CalendarSettingsFile::OpenFile(*w, file));
    QCOMPARE(State(*w), (QStringList{"", "1", "2009", "2", "2010", "on",  "",    "", "3", "4", "on",
                                     "", "",  "5",    "6", "off",  "off", "off", "", "1"}));
}

// The longest document a window writes: every typed text at QLineEdit's longest, and the location
// as long, in characters of three UTF-8 bytes; an output path of PATH_MAX bytes that are no UTF-8
// characters, each read as U+FFFD. It is exactly as long as the reader takes, and opens whole.
void tst_CalendarSettingsFile::longestDocumentOpens() {
    // 32767 such characters take 98301 bytes in UTF-8, three per character.
    const QString text(32767, QChar(0x20AC));
    Window a = NewWindow();
    a->Location->setText(text);
    for (QLineEdit* field : {a->HighTideAbove, a->HighTideBelow, a->LowTideAbove, a->LowTideBelow})
        field->setText(text);
    QCOMPARE(a->HighTideAbove->text(), text);
    // One character more than QLineEdit's default maximum length is cut off.
    a->HighTideAbove->setText(text + QLatin1Char('x'));
    QCOMPARE(a->HighTideAbove->text(), text);  // a typed text holds no more
    // 4096 replacement characters are what 4096 bytes that are not UTF-8 read back as.
    a->OutputPath->setText(QString(4096, QChar::ReplacementCharacter));
    const QString file = Path(QStringLiteral("longest.quorvex"));
    QVERIFY(CalendarSettingsFile::SaveFile(*a, file));
    // kLongestDocument is also the size limit the reader applies; the last rejected row goes one
    // byte over it.
    QCOMPARE(QFileInfo(file).size(), CalendarSettings::kLongestDocument);

    ScriptedDialogs dialogs;
    Window b = NewWindow();
    QVERIFY(CalendarSettingsFile::OpenFile(*b, file));
    // The longest document opens without a message.
    QCOMPARE(dialogs.messages, QStringList{});
    QCOMPARE(State(*b), State(*a));
}

void tst_CalendarSettingsFile::rejected_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Only versions 1 and 2 open. "ffffffff" stands for -1 when the four bytes are read as a
    // signed 32-bit number.
    QTest::newRow("version 0") << TypicalDocument("00000000");
    QTest::newRow("version 3") << TypicalDocument("00000003");
    QTest::newRow("version -1") << TypicalDocument("ffffffff");
    // Two bytes cannot hold the 4-byte version.
    QTest::newRow("too short for a version") << Hex("0000");
    QTest::newRow("empty file") << QByteArray();
    const QByteArray typical = TypicalDocument();
    // The padding makes the file exactly kLongestDocument + 1 bytes, so its size alone causes the
    // rejection even though its start is a valid document.
    QTest::newRow("a good document followed by more than any document holds")
        << typical + QByteArray(CalendarSettings::kLongestDocument + 1 - typical.size(), 'x');
}

// A rejected document shows the message and changes neither a control nor theFile.
void tst_CalendarSettingsFile::rejected() {
    QFETCH(QByteArray, bytes);
    ScriptedDialogs dialogs;
    const QString file = Path(QStringLiteral("bad.quorvex"));
    Write(file, bytes);
    Window w = NewWindow();
    // A current document is set first so the test can show that a rejected open keeps it.
    w->theFile = QStringLiteral("/earlier.quorvex");
    const QStringList before = State(*w);
    // OpenFile returns false for a rejected document and shows exactly one message.
    QVERIFY(!CalendarSettingsFile::OpenFile(*w, file));
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Invalid Quorvex settings file")});
    QCOMPARE(State(*w), before);
    QCOMPARE(w->theFile, QStringLiteral("/earlier.quorvex"));
}

void tst_CalendarSettingsFile::damaged_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");  // "*" marks a control left as it was
    const QByteArray doc = TypicalDocument();
    const QString lastYear = YearList::Items().last();
    // Marks every control from index from onward as left unchanged.
    const auto keep = [](QStringList s, int from) {
        for (int i = from; i < s.size(); ++i) s[i] = QStringLiteral("*");
        return s;
    };
    // Ten bytes end five characters into the 19-byte location. Nothing is set, not even the
    // location.
    QTest::newRow("ends inside the location") << doc.left(10) << keep(kTypicalState, 0);
    // Bytes 0 to 27 hold the location, the first month and the first year, which ends at offset
    // 27. The cut falls before the last month at 28, so controls 0 to 2 change and the rest do
    // not.
    QTest::newRow("ends after the first year") << doc.left(28) << keep(kTypicalState, 3);
    // 65 bytes end inside the path, which spans offsets 58 to 66. The path and the format stay as
    // they were.
    QTest::newRow("ends inside the output path")
        << doc.left(doc.size() - 4) << keep(kTypicalState, 18);
    // After the location, the period and 01 for high tides come 0x40 = 64 as a length byte,
    // followed by only five bytes. The fields before that text are set; it and everything after
    // are left.
    QTest::newRow("length byte past the end")
        << Hex("00000002") + P("Somewhere") +
               Hex("0004"
                   "07d8"
                   "0005"
                   "07d9"
                   "01") +
               Hex("40") + "short"
        << QStringList{"Somewhere", "4", "2008", "5", "2009", "on", "*", "*", "*", "*",
                       "*",         "*", "*",    "*", "*",    "*",  "*", "*", "*", "*"};

    QByteArray years = doc;
    // Years outside the list are pulled to its nearest end: 1024 to the first item "2008", and
    // 32767 to the last.
    years.replace(26, 2, Hex("0400"));  // first year 1024
    years.replace(30, 2, Hex("7fff"));  // last year 32767
    QStringList yearState = kTypicalState;
    yearState[2] = QStringLiteral("2008");
    yearState[4] = lastYear;
    QTest::newRow("years before and after the list") << years << yearState;

    // 0x8000 is -32768 as a signed 16-bit number. Each year is clamped on its own, so the first
    // year ends up after the last and the test expects no swap.
    QByteArray swapped = doc;
    swapped.replace(26, 2, Hex("7fff"));  // first year after the list
    swapped.replace(30, 2, Hex("8000"));  // last year before it (negative)
    QStringList swappedState = kTypicalState;
    swappedState[2] = lastYear;
    swappedState[4] = QStringLiteral("2008");
    QTest::newRow("first year after, last year before") << swapped << swappedState;

    // Unlike years, out-of-range month, hour and format indexes leave their popups as they were.
    // These are marked at 1, 3, 8, 9 and 19.
    QByteArray indexes = doc;
    indexes.replace(24, 2, Hex("000c"));                  // month 12
    indexes.replace(28, 2, Hex("ffff"));                  // month -1
    indexes.replace(39, 2, Hex("0018"));                  // hour 24
    indexes.replace(41, 2, Hex("8000"));                  // hour -32768
    indexes.replace(indexes.size() - 2, 2, Hex("0004"));  // format 4
    QStringList indexState = kTypicalState;
    for (int i : {1, 3, 8, 9, 19}) indexState[i] = QStringLiteral("*");
    QTest::newRow("indexes outside their lists") << indexes << indexState;

    QByteArray booleans = doc;
    // A byte other than 0 or 1 still reads as checked, at least for 0x80.
    booleans[32] = char(0x80);  // include high tides
    QStringList booleanState = kTypicalState;
    booleanState[5] = QStringLiteral("on");
    QTest::newRow("a Boolean of 0x80") << booleans << booleanState;
}

// Damaged documents set what they hold and leave the rest; nothing fails.
void tst_CalendarSettingsFile::damaged() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    ScriptedDialogs dialogs;
    const QString file = Path(QStringLiteral("damaged.quorvex"));
    Write(file, bytes);
    Window w = NewWindow();
    // A state unlike the typical document's in every control.
    w->Location->setText(QStringLiteral("Before"));
    // Each value differs from both the typical document's and the clamped years', so a control
    // left alone ("*") can be told apart from one the document set.
    w->FirstMonth->setCurrentIndex(7);
    w->FirstYear->setCurrentIndex(4);
    w->LastMonth->setCurrentIndex(8);
    w->LastYear->setCurrentIndex(5);
    w->IncludeHighTides->setChecked(true);
    w->HighTideAbove->setText(QStringLiteral("a"));
    w->HighTideBelow->setText(QStringLiteral("b"));
    w->HighTideBefore->setCurrentIndex(1);
    w->HighTideAfter->setCurrentIndex(2);
    w->IncludeLowTides->setChecked(false);
    w->LowTideAbove->setText(QStringLiteral("c"));
    w->LowTideBelow->setText(QStringLiteral("d"));
    w->LowTideBefore->setCurrentIndex(4);
    w->LowTideAfter->setCurrentIndex(5);
    w->SunriseSunset->setChecked(false);
    w->MoonriseMoonset->setChecked(true);
    w->ShowMoonPhases->setChecked(false);
    w->OutputPath->setText(QStringLiteral("/before"));
    w->OutputFormat->setCurrentIndex(1);
    const QStringList before = State(*w);

    QVERIFY(CalendarSettingsFile::OpenFile(*w, file));
    const QStringList after = State(*w);
    // A "*" resolves to the control's value before the open. A failure names the control by its
    // State index.
    for (int i = 0; i < expected.size(); ++i) {
        const QString want = expected[i] == QLatin1String("*") ? before[i] : expected[i];
        QVERIFY2(
            after[i] == want,
            qPrintable(QStringLiteral("control %1: %2, expected %3").arg(i).arg(after[i], want)));
    }
    // A damaged document opens without a message and becomes the current document, unlike a
    // rejected one.
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(w->theFile, file);
}

// Whatever a document holds, every popup ends with an item selected and no control fails.
void tst_CalendarSettingsFile::corpusOpensInAWindow() {
    ScriptedDialogs dialogs;
    const QDir corpus(QStringLiteral(QUORVEX_TEST_FIXTURES "/settings-corpus"));
    // One window is reused across the corpus, so each document opens over whatever the previous
    // one left.
    Window w = NewWindow();
    for (const QString& name : corpus.entryList(QDir::Files)) {
        const bool accepted = CalendarSettingsFile::OpenFile(*w, corpus.filePath(name));
        // OpenFile reports success exactly when it made the file the current document.
        QCOMPARE(accepted, w->theFile == corpus.filePath(name));
        // No popup may be left at -1 or past its last item, whatever indexes the document held.
        for (const QComboBox* popup :
             {w->FirstMonth, w->FirstYear, w->LastMonth, w->LastYear, w->HighTideBefore,
              w->HighTideAfter, w->LowTideBefore, w->LowTideAfter, w->OutputFormat})
            QVERIFY2(popup->currentIndex() >= 0 && popup->currentIndex() < popup->count(),
                     qPrintable(name + QLatin1Char(' ') + popup->objectName()));
    }
    QVERIFY(!dialogs.messages.isEmpty());  // the corpus holds rejected versions
}

void tst_CalendarSettingsFile::openingLeavesTheRestAlone() {
    const QString file = Path(QStringLiteral("fixture.quorvex"));
    Write(file, TypicalDocument());
    Window w = NewWindow();
    // These controls are outside the twenty a document holds, so opening must not touch them.
    w->LocationList->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    w->LocationList->setCurrentIndex(1);
    w->SearchField->setText(QStringLiteral("sea"));
    w->Status->setText(QStringLiteral("Listing"));
    QVERIFY(CalendarSettingsFile::OpenFile(*w, file));
    QCOMPARE(w->LocationList->currentIndex(), 1);
    QCOMPARE(w->LocationList->count(), 2);
    QCOMPARE(w->SearchField->text(), QStringLiteral("sea"));
    QCOMPARE(w->Status->text(), QStringLiteral("Listing"));
    // updating is false once OpenFile returns.
    QVERIFY(!w->updating);

    // A missing file changes nothing, silently.
    ScriptedDialogs dialogs;
    w->theFile = file;
    // A file that cannot be opened returns false without any message, unlike a rejected one.
    QVERIFY(!CalendarSettingsFile::OpenFile(*w, Path(QStringLiteral("none.quorvex"))));
    QCOMPARE(w->theFile, file);
    QVERIFY(dialogs.messages.isEmpty());
}

// The rows show the rule. With a comma after the first character, the part before the comma is
// kept whole, even at 34 characters. Without a comma, or with one in first place, the name is the
// first 23 characters. An empty location gives "Saved Settings".
void tst_CalendarSettingsFile::suggestedNames_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("name");
    QTest::newRow("place, region") << "Alameda, California"
                                   << "Alameda.quorvex";
    QTest::newRow("fresh window") << "No Location Specified"
                                  << "No Location Specified.quorvex";
    QTest::newRow("empty") << ""
                           << "Saved Settings.quorvex";
    // "Golden Gate Bridge Appr" is exactly 23 characters, and so is ",Golden Gate Bridge App" in
    // the next row.
    QTest::newRow("long without a comma") << "Golden Gate Bridge Approach Channel"
                                          << "Golden Gate Bridge Appr.quorvex";
    QTest::newRow("comma first") << ",Golden Gate Bridge Approach"
                                 << ",Golden Gate Bridge App.quorvex";
    QTest::newRow("one character before the comma") << "X, Y"
                                                    << "X.quorvex";
    QTest::newRow("exactly 23 characters") << "Twenty-three characters"
                                           << "Twenty-three characters.quorvex";
    QTest::newRow("long place before the comma") << "San Francisco Bay Entrance Outside, California"
                                                 << "San Francisco Bay Entrance Outside.quorvex";
}

void tst_CalendarSettingsFile::suggestedNames() {
    QFETCH(QString, location);
    QFETCH(QString, name);
    QCOMPARE(CalendarSettingsFile::SuggestedName(location), name);
}

void tst_CalendarSettingsFile::saveSettingsAs() {
    ScriptedDialogs dialogs;
    Window w = NewWindow();
    w->Location->setText(QStringLiteral("Alameda, California"));
    // No answer is scripted, so the dialog is cancelled. The command still returns true and sets
    // no document.
    QVERIFY(CalendarSettingsFile::FileSaveSettingsAs_Action(*w));  // cancelled
    QVERIFY(w->theFile.isEmpty());
    QCOMPARE(dialogs.requests.size(), 1);
    const DialogRequest r = dialogs.requests[0];
    QCOMPARE(int(r.kind), int(DialogRequest::Kind::SaveAs));
    QCOMPARE(r.title, QStringLiteral("Save the Quorvex Settings"));
    QCOMPARE(r.prompt, QStringLiteral("Specify a file for saving the Quorvex settings"));
    QCOMPARE(r.suggestedName, QStringLiteral("Alameda.quorvex"));
    // The Save As request carries no name filter.
    QCOMPARE(r.nameFilter, QString());

    const QString file = Path(QStringLiteral("Alameda.quorvex"));
    dialogs.Answer(file);
    QVERIFY(CalendarSettingsFile::FileSaveSettingsAs_Action(*w));
    QCOMPARE(w->theFile, file);
    // The saved document starts with version 2 and the location as one length byte plus its 19
    // bytes.
    QVERIFY(ReadAll(file).startsWith(Hex("00000002") + P("Alameda, California")));
}

void tst_CalendarSettingsFile::saveSettingsAsksOnceThenWrites() {
    ScriptedDialogs dialogs;
    const QString file = Path(QStringLiteral("s.quorvex"));
    dialogs.Answer(file);
    Window w = NewWindow();
    w->Location->setText(QStringLiteral("First"));
    // With no current document, Save Settings asks for a file once.
    QVERIFY(CalendarSettingsFile::FileSaveSettings_Action(*w));
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(w->theFile, file);

    w->Location->setText(QStringLiteral("Second"));
    QVERIFY(CalendarSettingsFile::FileSaveSettings_Action(*w));
    // The request count stays at 1, so the second save wrote to theFile without asking.
    QCOMPARE(dialogs.requests.size(), 1);
    QVERIFY(ReadAll(file).startsWith(Hex("00000002") + P("Second")));

    // After an open, Save Settings writes to the opened document.
    const QString opened = Path(QStringLiteral("opened.quorvex"));
    Write(opened, TypicalDocument());
    Window other = NewWindow();
    QVERIFY(CalendarSettingsFile::OpenFile(*other, opened));
    other->HighTideAbove->setText(QStringLiteral("9"));
    QVERIFY(CalendarSettingsFile::FileSaveSettings_Action(*other));
    QCOMPARE(dialogs.requests.size(), 1);
    // A changed "9" for above, followed by the unchanged "7" for below, shows the save overwrote
    // the opened document in place.
    QVERIFY(ReadAll(opened).contains(P("9") + P("7")));
}

// A document that cannot be written (a folder that cannot hold it, a disk that fills up) is
// reported with its path; an earlier document of that name and theFile stay as they were.
void tst_CalendarSettingsFile::saveFailureIsReported_data() {
    QTest::addColumn<QString>("command");  // "Save Settings As" or "Save Settings"
    QTest::addColumn<bool>("diskFull");    // else the path lies under a plain file
    QTest::newRow("Save Settings As, no such folder") << "Save Settings As" << false;
    QTest::newRow("Save Settings As, disk full") << "Save Settings As" << true;
    QTest::newRow("Save Settings, disk full") << "Save Settings" << true;
}

void tst_CalendarSettingsFile::saveFailureIsReported() {
    QFETCH(QString, command);
    QFETCH(bool, diskFull);
    ScriptedDialogs dialogs;
    const QString blocker = Path(QStringLiteral("plain file"));
    Write(blocker, "x");
    // A path under a plain file cannot be created, because its parent is not a folder.
    const QString target =
        diskFull ? Path(QStringLiteral("kept.quorvex")) : blocker + QStringLiteral("/x.quorvex");
    const QByteArray earlier = TypicalDocument();
    // A document of the target's name already exists, so the test can check it survives the failed
    // write.
    if (diskFull) Write(target, earlier);
    Window w = NewWindow();
    w->Location->setText(QStringLiteral("A location long enough not to fit"));
    const bool saveAs = command == QLatin1String("Save Settings As");
    // For Save Settings, theFile is the target itself, so the command writes without a dialog.
    const QString before = saveAs ? QStringLiteral("/earlier.quorvex") : target;
    w->theFile = before;
    if (saveAs) dialogs.Answer(target);
    {
        // A 16-byte cap is far smaller than this location's document. The braces end the limit's
        // scope before the checks below read and list files.
        FileSizeLimit limit(diskFull ? 16 : RLIM_INFINITY);
        QVERIFY(limit.isValid());
        // The command returns true even when the write fails; the failure appears only as the
        // message.
        QVERIFY(saveAs ? CalendarSettingsFile::FileSaveSettingsAs_Action(*w)
                       : CalendarSettingsFile::FileSaveSettings_Action(*w));
    }
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Unable to save to file ") + target});
    QCOMPARE(w->theFile, before);
    QCOMPARE(ReadAll(blocker), QByteArray("x"));
    if (diskFull) QCOMPARE(ReadAll(target), earlier);
    // Hidden files are listed too, so no partly written or temporary file may be left beside the
    // kept ones.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             diskFull ? (QStringList{"kept.quorvex", "plain file"}) : QStringList{"plain file"});
}

void tst_CalendarSettingsFile::openSettings() {
    ScriptedDialogs dialogs;
    const QString documents = Folders::Documents();
    QVERIFY(!documents.isEmpty());
    // The Documents folder must exist, since canonicalFilePath returns an empty string for a path
    // that does not exist, which would make the comparison below meaningless.
    QVERIFY(QDir().mkpath(documents));
    Window w = NewWindow();
    QVERIFY(CalendarSettingsFile::FileOpenSettings_Action(*w));  // cancelled
    QCOMPARE(dialogs.requests.size(), 1);
    const DialogRequest r = dialogs.requests[0];
    QCOMPARE(int(r.kind), int(DialogRequest::Kind::Open));
    QCOMPARE(r.title, QStringLiteral("Open a saved Quorvex settings file"));
    QCOMPARE(r.prompt, QStringLiteral("Specify the Quorvex settings file to open"));
    QVERIFY2(r.nameFilter.contains(QStringLiteral("*.quorvex")), qPrintable(r.nameFilter));
    // The filter offers *.quorvex documents, not the tidehtml kind.
    QVERIFY(!r.nameFilter.contains(QStringLiteral("tidehtml")));
    QCOMPARE(QFileInfo(r.initialDirectory).canonicalFilePath(),
             QFileInfo(documents).canonicalFilePath());
    QVERIFY(w->theFile.isEmpty());

    const QString file = Path(QStringLiteral("open.quorvex"));
    Write(file, TypicalDocument());
    dialogs.Answer(file);
    // The answered dialog opens the typical document into every control and makes it the current
    // document.
    QVERIFY(CalendarSettingsFile::FileOpenSettings_Action(*w));
    QCOMPARE(State(*w), kTypicalState);
    QCOMPARE(w->theFile, file);
}

// The .moc include is needed because a Q_OBJECT class is declared in this .cpp file, which moc
// must process.
QUORVEX_TEST_MAIN(tst_CalendarSettingsFile)
#include "tst_CalendarSettingsFile.moc"
