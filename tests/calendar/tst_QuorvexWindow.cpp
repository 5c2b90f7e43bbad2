// tst_QuorvexWindow  The calendar window as it opens: its controls, the Open handler, the menu
// commands, the hand-over of the location listing, the output file dialog and the compute
// button's checks.
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <cerrno>
#include <cstring>

#include "calendar/QuorvexWindow.h"
#include "calendar/YearList.h"
#include "core/App.h"
#include "engine/LocationGetter.h"
#include "htmltables/GenerateHTML.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"
#include "support/UserPermissions.h"
#include "support/XTideFixture.h"

namespace {

// Generator windows are found by scanning every top-level widget, because the menu command only
// returns a bool. The tests then own what this returns and delete it, so no generator outlives its
// test.
QList<GenerateHTML*> Generators() {
    QList<GenerateHTML*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<GenerateHTML*>(w)) found << g;
    return found;
}

// The year popups depend on the date the suite runs, so expected texts use this and not a fixed
// year.
QString CurrentYear() { return QString::number(QDate::currentDate().year()); }

// Returns the item texts in index order; an empty popup gives an empty list.
QStringList Items(const QComboBox* popup) {
    QStringList items;
    for (int i = 0; i < popup->count(); ++i) items << popup->itemText(i);
    return items;
}

// What a control shows: a popup its selected text, a field its text, a label its text, a button
// its caption, a check box "checked" or "unchecked"; disabled controls get " (disabled)".
QString Shown(QWidget* w) {
    // Text starts empty, so a control of none of these classes shows "" plus any disabled suffix.
    // For example, an empty disabled search field gives " (disabled)", as freshWindow_data
    // expects.
    QString text;
    if (auto* c = qobject_cast<QComboBox*>(w))
        text = c->currentIndex() < 0 ? QStringLiteral("<none>") : c->currentText();
    else if (auto* f = qobject_cast<QLineEdit*>(w))
        text = f->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<QCheckBox*>(w))
        text = b->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    else if (auto* p = qobject_cast<QPushButton*>(w))
        text = p->text();
    if (!w->isEnabled()) text += QStringLiteral(" (disabled)");
    return text;
}

}  // namespace

// init builds a new App for each test slot and cleanup deletes that slot's window and App. Tests
// that make more windows delete those themselves.
class TestQuorvexWindow : public QObject {
    Q_OBJECT
    App* app = nullptr;
    // A QPointer turns null when the window deletes itself on close, so cleanup's delete then does
    // nothing.
    QPointer<QuorvexWindow> window;

    // A deferred window with Open called by hand, so the Open handler's work (selecting this year,
    // starting its own listing) has run before the test looks. Tide is looked for in the missing
    // folder init sets.
    QuorvexWindow* Fresh() {
        window = new QuorvexWindow(QuorvexWindow::OpenMode::Deferred);
        window->Open();
        return window;
    }
    // A window whose Open handler has not run: no listing of its own comes in between.
    QuorvexWindow* Quiet() {
        // Without Open, the year popups stay on their first item, 2008, as deferredOpen and
        // layout_data show.
        window = new QuorvexWindow(QuorvexWindow::OpenMode::Deferred);
        return window;
    }

  private slots:
    // A US English default locale keeps the month names, hour names and numbers matching the
    // English texts the rows expect.
    void init() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app = new App;
        // Each test starts with a tide folder that does not exist; only the two
        // listing-through-tide tests swap in the fixture's folder.
        app->xtideFolder = QStringLiteral("/nonexistent-xtide-folder");
    }
    // The window goes before the App, and app is reset so no later slot can touch a deleted App.
    void cleanup() {
        delete window;
        delete app;
        app = nullptr;
    }

    // One row per control, giving what Shown reports right after Open: no selection and disabled
    // until a listing arrives, this year in both year popups, and each default caption.
    void freshWindow_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");
        const QString year = CurrentYear();
        QTest::newRow("LocationList") << "LocationList"
                                      << "<none> (disabled)";
        QTest::newRow("SearchField") << "SearchField"
                                     << " (disabled)";
        QTest::newRow("Location") << "Location"
                                  << "No Location Specified";
        QTest::newRow("FirstMonth") << "FirstMonth"
                                    << "January";
        // The current year, not 2008, because Open selects it.
        QTest::newRow("FirstYear") << "FirstYear" << year;
        QTest::newRow("LastMonth") << "LastMonth"
                                   << "December";
        QTest::newRow("LastYear") << "LastYear" << year;
        // All four hour popups start on their first item, "midnight".
        for (const char* hour :
             {"HighTideBefore", "HighTideAfter", "LowTideBefore", "LowTideAfter"})
            QTest::newRow(hour) << hour << "midnight";
        // The four height-limit fields start empty, so each row expects "".
        for (const char* field : {"HighTideAbove", "HighTideBelow", "LowTideAbove", "LowTideBelow"})
            QTest::newRow(field) << field << "";
        QTest::newRow("IncludeHighTides") << "IncludeHighTides"
                                          << "checked";
        QTest::newRow("IncludeLowTides") << "IncludeLowTides"
                                         << "checked";
        QTest::newRow("SunriseSunset") << "SunriseSunset"
                                       << "unchecked";
        QTest::newRow("MoonriseMoonset") << "MoonriseMoonset"
                                         << "unchecked";
        QTest::newRow("ShowMoonPhases") << "ShowMoonPhases"
                                        << "unchecked";
        QTest::newRow("OutputFormat") << "OutputFormat"
                                      << "iCal";
        QTest::newRow("OutputPath") << "OutputPath"
                                    << "No Output Path Specified";
        QTest::newRow("Status") << "Status"
                                << "";
        QTest::newRow("ComputeButton") << "ComputeButton"
                                       << "Compute Tides";
        QTest::newRow("PushButton2") << "PushButton2"
                                     << "Quit";
        QTest::newRow("StaticText16") << "StaticText16"
                                      << "Search For";
        QTest::newRow("StaticText17") << "StaticText17"
                                      << "v19";
    }
    // Controls are looked up by object name, and the failure message names a missing one.
    void freshWindow() {
        QFETCH(QString, control);
        QFETCH(QString, shown);
        QuorvexWindow* w = Fresh();
        auto* widget = w->findChild<QWidget*>(control);
        QVERIFY2(widget, qPrintable(control));
        QCOMPARE(Shown(widget), shown);
    }

    // Every control of the layout exists under its name, at its place, in creation/tab order.
    void controlsInOrder() {
        QuorvexWindow* w = Fresh();
        QCOMPARE(w->windowTitle(), QStringLiteral("Quorvex - Tides for iCal, RSS, HTML"));
        // The central area is a fixed 628 by 436 pixels, matching the places checked in
        // layout_data.
        QCOMPARE(w->centralWidget()->size(), QSize(628, 436));
        QCOMPARE(w->minimumSize(), w->maximumSize());  // not resizable
        // QObject::children keeps the order in which children were added, so this list pins the
        // order the window creates its controls.
        const QStringList names{
            "LocationList",  "StaticText1",    "StaticText2",      "FirstMonth",
            "FirstYear",     "StaticText3",    "LastMonth",        "LastYear",
            "StaticText4",   "StaticText5",    "StaticText6",      "HighTideAbove",
            "HighTideBelow", "StaticText8",    "StaticText7",      "HighTideBefore",
            "HighTideAfter", "StaticText9",    "StaticText10",     "StaticText11",
            "LowTideAbove",  "LowTideBelow",   "StaticText12",     "StaticText13",
            "LowTideBefore", "LowTideAfter",   "StaticText14",     "StaticText15",
            "OutputFormat",  "ComputeButton",  "PushButton2",      "SearchField",
            "StaticText16",  "Location",       "SunriseSunset",    "MoonriseMoonset",
            "Status",        "ShowMoonPhases", "IncludeHighTides", "IncludeLowTides",
            "StaticText17",  "OutputPath"};
        QStringList created;
        // Only widget children are collected; the listing shell is not a widget and is checked on
        // its own just below.
        for (QObject* o : w->centralWidget()->children())
            if (o->isWidgetType()) created << o->objectName();
        QCOMPARE(created, names);
        QVERIFY(w->findChild<LocationGetter*>(QStringLiteral("GetLocationsShell")));
        QCOMPARE(w->OutputPath->pos(), QPoint(143, 294));
        QCOMPARE(w->OutputPath->width(), 437);
        QCOMPARE(w->Status->geometry(), QRect(20, 358, 588, 26));
        QCOMPARE(w->LocationList->pos(), QPoint(20, 66));
        // Three controls use their own pixel sizes: 14 for the status line, 9 for the version
        // label, 10 for the output button. Every other control is 12, as layout_data lists.
        QCOMPARE(w->Status->font().pixelSize(), 14);
        QCOMPARE(w->StaticText17->font().pixelSize(), 9);
        QCOMPARE(w->OutputPath->font().pixelSize(), 10);
        // Tab order: the first focusable control after the popup is the next one created.
        QCOMPARE(w->FirstMonth->nextInFocusChain(), w->FirstYear);
    }

    // Every control of the layout, in creation order: its class, what it shows, the alignment of
    // a label, its text size and its place (a height grows only as far as its text needs).
    void layout_data() {
        // The index among the widget children of the central area, counting from 0 at
        // LocationList.
        QTest::addColumn<int>("order");  // place among the controls created, from 0
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("align");  // a label's horizontal alignment, else 0
        QTest::addColumn<int>("points");
        QTest::addColumn<QRect>("rect");
        // Compared with a label's alignment after masking off the vertical bits.
        const int L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
        // Each row call takes the next number, so the order in which rows are written below is the
        // creation order expected.
        int order = 0;
        // Captures order by reference, so the count carries from one call to the next.
        auto row = [&order](const char* name, const char* cls, const char* text, int align,
                            int points, QRect rect) {
            QTest::newRow(name) << order++ << QString::fromLatin1(cls) << QString::fromLatin1(text)
                                << align << points << rect;
        };
        row("LocationList", "QComboBox", "", 0, 12, {20, 66, 220, 20});
        row("StaticText1", "QLabel", "Location", L, 12, {20, 10, 100, 20});
        row("StaticText2", "QLabel", "Time Period From", L, 12, {20, 129, 115, 20});
        row("FirstMonth", "QComboBox", "January", 0, 12, {20, 149, 91, 20});
        // 2008 and not this year, because layout runs on a window whose Open handler never ran.
        row("FirstYear", "QComboBox", "2008", 0, 12, {127, 149, 80, 20});
        row("StaticText3", "QLabel", "To", L, 12, {93, 173, 51, 20});
        row("LastMonth", "QComboBox", "December", 0, 12, {20, 191, 91, 20});
        row("LastYear", "QComboBox", "2008", 0, 12, {127, 191, 80, 20});
        row("StaticText4", "QLabel", "High Tide", L, 12, {294, 24, 100, 20});
        row("StaticText5", "QLabel", "Above", R, 12, {294, 49, 60, 20});
        row("StaticText6", "QLabel", "Below", R, 12, {294, 80, 60, 20});
        row("HighTideAbove", "QLineEdit", "", 0, 12, {361, 48, 52, 22});
        row("HighTideBelow", "QLineEdit", "", 0, 12, {361, 79, 52, 22});
        row("StaticText8", "QLabel", "After", R, 12, {433, 48, 40, 20});
        row("StaticText7", "QLabel", "Before", R, 12, {433, 80, 40, 20});
        // HighTideBefore is created before HighTideAfter yet sits lower (y 81 against 49), so
        // creation order differs from screen order. The low-tide pair does the same.
        row("HighTideBefore", "QComboBox", "midnight", 0, 12, {485, 81, 95, 20});
        row("HighTideAfter", "QComboBox", "midnight", 0, 12, {485, 49, 95, 20});
        row("StaticText9", "QLabel", "Low Tide", L, 12, {294, 121, 100, 20});
        row("StaticText10", "QLabel", "Above", R, 12, {294, 146, 60, 20});
        row("StaticText11", "QLabel", "Below", R, 12, {294, 177, 60, 20});
        row("LowTideAbove", "QLineEdit", "", 0, 12, {361, 145, 52, 22});
        row("LowTideBelow", "QLineEdit", "", 0, 12, {361, 176, 52, 22});
        row("StaticText12", "QLabel", "After", R, 12, {433, 145, 40, 20});
        row("StaticText13", "QLabel", "Before", R, 12, {433, 177, 40, 20});
        row("LowTideBefore", "QComboBox", "midnight", 0, 12, {485, 178, 95, 20});
        row("LowTideAfter", "QComboBox", "midnight", 0, 12, {485, 146, 95, 20});
        row("StaticText14", "QLabel", "Output To", R, 12, {31, 294, 100, 20});
        row("StaticText15", "QLabel", "Output Format", R, 12, {143, 326, 100, 20});
        row("OutputFormat", "QComboBox", "iCal", 0, 12, {264, 326, 146, 20});
        row("ComputeButton", "QPushButton", "Compute Tides", 0, 12, {285, 396, 120, 20});
        row("PushButton2", "QPushButton", "Quit", 0, 12, {511, 396, 69, 20});
        row("SearchField", "QLineEdit", "", 0, 12, {98, 40, 142, 20});
        row("StaticText16", "QLabel", "Search For", R, 12, {20, 39, 71, 20});
        row("Location", "QLabel", "No Location Specified", C, 12, {20, 93, 220, 20});
        row("SunriseSunset", "QCheckBox", "Include Sunrise and Sunset", 0, 12, {294, 213, 240, 20});
        row("MoonriseMoonset", "QCheckBox", "Include Moonrise and Moonset", 0, 12,
            {294, 235, 240, 20});
        row("Status", "StatusLine", "", C, 14, {20, 358, 588, 26});
        row("ShowMoonPhases", "QCheckBox", "Include Phases of the Moon", 0, 12,
            {294, 258, 240, 20});
        row("IncludeHighTides", "QCheckBox", "Include High Tides", 0, 12, {361, 24, 200, 20});
        row("IncludeLowTides", "QCheckBox", "Include Low Tides", 0, 12, {361, 121, 200, 20});
        row("StaticText17", "QLabel", "v19", L, 9, {606, 421, 22, 12});
        // The output button is a PathButton; layout reads its caption through the button branch.
        row("OutputPath", "PathButton", "No Output Path Specified", 0, 10, {143, 294, 437, 20});
        // A null rectangle marks the one row that is not a control; layout checks only its class
        // and returns.
        row("GetLocationsShell", "LocationGetter", "", 0, 0, QRect());
    }
    // Each row checks one control: its class by meta-object name, its place among the created
    // widgets, its position, width, height range, font pixel size and what it shows.
    void layout() {
        QFETCH(int, order);
        QFETCH(QString, cls);
        QFETCH(QString, text);
        QFETCH(int, align);
        QFETCH(int, points);
        QFETCH(QRect, rect);
        // The row's tag doubles as the object name to find.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // A window whose Open handler has not run, so every text is the one set at creation.
        QuorvexWindow* w = Quiet();
        QObject* o = w->findChild<QObject*>(name);
        QVERIFY2(o, qPrintable(name));
        QCOMPARE(QString::fromLatin1(o->metaObject()->className()), cls);
        auto* c = qobject_cast<QWidget*>(o);
        // QRect() is null, having zero width and height, while every real row's rectangle is not.
        if (rect.isNull()) {  // the listing shell: no control on the window
            QVERIFY(!c);
            return;
        }
        QVERIFY(c);
        QList<QWidget*> created;
        for (QObject* child : w->centralWidget()->children())
            if (auto* widget = qobject_cast<QWidget*>(child)) created << widget;
        // Counts only widget children, as controlsInOrder does, so the listing shell takes no
        // place in the order.
        QCOMPARE(created.indexOf(c), order);
        // No show() is called here, so this holds only if the window shows itself on construction,
        // as fileCloseClosesOnlyThisWindow also expects.
        QVERIFY(c->isVisible());
        QCOMPARE(c->pos(), rect.topLeft());
        QCOMPARE(c->width(), rect.width());
        // The height may exceed the laid-out one only up to the size hint. For example, a 20-pixel
        // row whose text needs 22 may be 22 high, but not 30.
        QVERIFY(c->height() >= rect.height());
        QVERIFY2(c->height() <= qMax(rect.height(), c->sizeHint().height()),
                 "a height grows only as far as its text needs");
        // pixelSize is -1 for a font sized in points, so this also requires pixel-sized fonts.
        QCOMPARE(c->font().pixelSize(), points);
        QString shown;
        // Labels come first so their alignment can be checked. Check boxes fall to the button
        // branch and give their caption, unlike Shown, which gives their state.
        if (auto* l = qobject_cast<QLabel*>(c)) {
            shown = l->text();
            QCOMPARE(int(l->alignment() & Qt::AlignHorizontal_Mask), align);
        } else if (auto* p = qobject_cast<QComboBox*>(c)) {
            shown = p->currentText();
        } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            shown = e->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            shown = b->text();
        }
        QCOMPARE(shown, text);
    }

    // Checks the full item lists of the month, hour, format and year popups on an opened window.
    void itemLists() {
        QuorvexWindow* w = Fresh();
        const QStringList months{"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
        QCOMPARE(Items(w->FirstMonth), months);
        QCOMPARE(Items(w->LastMonth), months);
        const QStringList hours{"midnight", "1 AM", "2 AM", "3 AM", "4 AM",  "5 AM",
                                "6 AM",     "7 AM", "8 AM", "9 AM", "10 AM", "11 AM",
                                "noon",     "1 PM", "2 PM", "3 PM", "4 PM",  "5 PM",
                                "6 PM",     "7 PM", "8 PM", "9 PM", "10 PM", "11 PM"};
        for (const QComboBox* popup :
             {w->HighTideBefore, w->HighTideAfter, w->LowTideBefore, w->LowTideAfter})
            QCOMPARE(Items(popup), hours);
        QCOMPARE(Items(w->OutputFormat),
                 (QStringList{"iCal", "Palm Desktop", "Comma Separated Text", "RSS"}));
        // The years start at 2008 and reach ten years past this one, in both popups.
        const QStringList years = Items(w->FirstYear);
        QCOMPARE(years.first(), QStringLiteral("2008"));
        QCOMPARE(years.last().toInt(), QDate::currentDate().year() + 10);
        // The count is from 2008 to this year plus ten, inclusive; in 2025 that is 2035 - 2008 + 1
        // = 28 items.
        QCOMPARE(years.size(), QDate::currentDate().year() + 10 - 2008 + 1);
        QCOMPARE(Items(w->LastYear), years);
    }

    // Years outside the list map to its nearest end instead of an invalid index.
    void yearIndexClamps_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("index");
        // The last index is counted from 2008. With LastYear at this year plus ten, as itemLists
        // expects, a run in 2025 gives 27.
        const int last = YearList::LastYear() - 2008;
        QTest::newRow("first") << 2008 << 0;
        QTest::newRow("before the list") << 1999 << 0;
        QTest::newRow("this year")
            << QDate::currentDate().year() << QDate::currentDate().year() - 2008;
        QTest::newRow("last") << YearList::LastYear() << last;
        // 9999 lies past any listed year, so it clamps to the last index; 1999 above clamps to 0.
        QTest::newRow("after the list") << 9999 << last;
    }
    void yearIndexClamps() {
        QFETCH(int, year);
        QFETCH(int, index);
        QCOMPARE(YearList::IndexOf(year), index);
    }

    // Deferred: nothing selected before Open; Open selects the year and changes no month.
    void deferredOpen() {
        window = new QuorvexWindow(QuorvexWindow::OpenMode::Deferred);
        // Before Open the year popup rests on its first item.
        QCOMPARE(window->FirstYear->currentText(), QStringLiteral("2008"));
        // A month chosen before Open must survive it, showing Open touches only the years.
        window->FirstMonth->setCurrentIndex(4);
        window->Open();
        QCOMPARE(window->FirstYear->currentText(), CurrentYear());
        QCOMPARE(window->LastYear->currentText(), CurrentYear());
        QCOMPARE(window->FirstMonth->currentIndex(), 4);
        // A second Open must not reselect this year, so the index set here stays 0.
        window->FirstYear->setCurrentIndex(0);
        window->Open();  // once only
        QCOMPARE(window->FirstYear->currentIndex(), 0);
    }

    // RefreshMenuItems runs first, so each command's enabled state is the one it computes for this
    // window.
    void menuCommands() {
        QuorvexWindow* w = Fresh();
        w->RefreshMenuItems();
        for (const char* name : {"GenerateHTMLTables", "FileOpenSettings", "FileSaveSettings",
                                 "FileSaveSettingsAs", "FileClose"}) {
            // MenuItem gives the action by name; a null one fails with that name in the message.
            QAction* item = w->MenuItem(QString::fromLatin1(name));
            QVERIFY2(item, name);
            QVERIFY2(item->isEnabled(), name);
        }
    }

    // A second, never opened window checks that FileClose acts only on the window it was sent to.
    void fileCloseClosesOnlyThisWindow() {
        QuorvexWindow* w = Fresh();
        QPointer<QuorvexWindow> other = new QuorvexWindow(QuorvexWindow::OpenMode::Deferred);
        QVERIFY(w->DispatchMenuCommand(QStringLiteral("FileClose")));
        // Polled, since the closed window is gone only once its deletion has run.
        QTRY_VERIFY(window.isNull());  // deleted on close
        QVERIFY(other);
        QVERIFY(other->isVisible());
        // cleanup deletes only window, so the second window is deleted here.
        delete other;
    }

    // The listing's messages reach the status line; its names fill App and the picker.
    void listingHandOver() {
        // A window whose Open handler has not run, so only the signals sent by hand below reach
        // it.
        QuorvexWindow* w = Quiet();
        // A label set beforehand shows that a new listing does not replace the chosen location.
        w->Location->setText(QStringLiteral("Kept From A File"));
        emit w->GetLocationsShell->Progress(QStringLiteral("Parsing location list started"));
        QCOMPARE(w->Status->text(), QStringLiteral("Parsing location list started"));
        emit w->GetLocationsShell->Error(QStringLiteral("Unable to get the location list"));
        QCOMPARE(w->Status->text(), QStringLiteral("Unable to get the location list"));
        w->GetLocationsShell->locations = QStringList{"Alpha Bay", "Beta Point", "Alpha Creek"};
        emit w->GetLocationsShell->HaveLocations();
        QCOMPARE(app->nlocations, 3);
        // HaveLocations copies the shell's names and their count into App and fills the popup with
        // them in the same order.
        QCOMPARE(app->locations, w->GetLocationsShell->locations);
        QCOMPARE(Items(w->LocationList), app->locations);
        QVERIFY(w->LocationList->isEnabled());
        QVERIFY(w->SearchField->isEnabled());
        // HaveLocations leaves the status line alone, so the last error is still shown.
        QCOMPARE(w->Status->text(), QStringLiteral("Unable to get the location list"));
        QCOMPARE(w->Location->text(), QStringLiteral("Kept From A File"));

        // The filter runs on Return and matches regardless of letter case. "alpha" keeps the two
        // Alpha names in their listing order and drops Beta Point.
        w->SearchField->setText(QStringLiteral("alpha"));
        QTest::keyClick(w->SearchField, Qt::Key_Return);
        QCOMPARE(Items(w->LocationList), (QStringList{"Alpha Bay", "Alpha Creek"}));
        // A choice that leaves the popup without a selected item does not reach the label.
        emit w->LocationList->activated(1);
        QCOMPARE(w->Location->text(), QStringLiteral("Kept From A File"));
        // Once item 1 is selected, activation copies its text, "Alpha Creek", to the location
        // label.
        w->LocationList->setCurrentIndex(1);
        emit w->LocationList->activated(1);
        QCOMPARE(w->Location->text(), QStringLiteral("Alpha Creek"));
    }

    // An empty listing must also clear names that App already held, while still enabling the
    // picker and search field.
    void zeroNameListing() {
        QuorvexWindow* w = Quiet();
        app->locations = QStringList{"Old"};
        app->nlocations = 1;
        w->GetLocationsShell->locations.clear();
        emit w->GetLocationsShell->HaveLocations();
        QCOMPARE(app->nlocations, 0);
        QVERIFY(app->locations.isEmpty());
        QCOMPARE(w->LocationList->count(), 0);
        QVERIFY(w->LocationList->isEnabled());
        QVERIFY(w->SearchField->isEnabled());
    }

    // A window's own listing through tide: started once by the Open handler, its progress in
    // the status line, its names in App and in the enabled picker.
    void listingThroughTide() {
        XTideFixture fixture;
        QVERIFY(fixture.isValid());
        app->xtideFolder = fixture.xtideFolder();
        window = new QuorvexWindow();  // opens at once
        // The spy is made after construction, which still catches the listing because it arrives
        // later through the event loop.
        QSignalSpy arrived(window->GetLocationsShell, &LocationGetter::HaveLocations);
        QVERIFY(!window->LocationList->isEnabled());
        // Waits up to ten seconds for tide to produce the listing, since the picker is enabled
        // only when the names arrive.
        QTRY_VERIFY_WITH_TIMEOUT(window->LocationList->isEnabled(), 10000);
        QVERIFY(window->SearchField->isEnabled());
        // A short extra wait lets a second HaveLocations show up, so the count proves the Open
        // handler started the listing once.
        QTest::qWait(100);
        QCOMPARE(arrived.count(), 1);
        QVERIFY(app->nlocations > 10);
        QCOMPARE(window->LocationList->count(), app->nlocations);
        // The status line ends with the count of names found.
        QCOMPARE(window->Status->text(), QStringLiteral("%1 locations found").arg(app->nlocations));
        QVERIFY(app->locations.contains(QStringLiteral("Seattle, Puget Sound, Washington")));
        // The listing does not choose a location for the user.
        QCOMPARE(window->Location->text(), QStringLiteral("No Location Specified"));
    }

    // A listing that tide refuses (the user's XTide settings file holds a gl that XTide does not
    // take): the status line tells tide's reason after its own text, the start of it in the line
    // and the whole in its tooltip; the picker comes up empty.
    void failedListingThroughTide() {
        XTideFixture fixture;
        QVERIFY(fixture.isValid());
        QTemporaryDir home;
        // The settings file goes into a temporary folder that becomes HOME, so the user's real
        // settings are neither read nor changed.
        QFile settings(home.filePath(QStringLiteral(".xtide.xml")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("<?xml version=\"1.0\"?>\n<xtideoptions gl=\"100\"/>\n");
        settings.close();
        const QByteArray savedHome = qgetenv("HOME");
        // HOME is switched only while the window starts tide, and restored once the picker is
        // enabled.
        qputenv("HOME", home.path().toLocal8Bit());
        app->xtideFolder = fixture.xtideFolder();
        window = new QuorvexWindow();  // opens at once
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->LocationList->isEnabled(), 10000);
        qputenv("HOME", savedHome);
        // The status line's own text, a colon, then tide's reason in full, as one line.
        const QString said = QStringLiteral(
            "Unable to get the location list: XTide Fatal Error:  NUMBER_RANGE_ERROR A number was "
            "out of range. Error details: The offending input in the ~/.xtide.xml attribute for gl "
            "was '100' (expecting a multiple of 30 from -180 to 150, or 360).");
        QCOMPARE(window->Status->text(), said);
        QCOMPARE(window->LocationList->count(), 0);
        QCOMPARE(app->nlocations, 0);

        StatusLine* status = window->Status;
        // ShownText is what the line actually draws, cut to fit its width.
        const QString shown = status->ShownText();
        QVERIFY2(shown.startsWith(QStringLiteral("Unable to get the location list: XTide Fatal")),
                 qPrintable(shown));
        // The cut text ends in U+2026, the single-character ellipsis.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(status->fontMetrics().horizontalAdvance(shown) <= status->contentsRect().width());
        // A tooltip event at a local point inside the line, with its matching global position,
        // asks the line for its tooltip.
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), status->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(status, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tooltip is rich text, so it is turned into plain text and its line breaks into
        // spaces before comparing it with the one-line message.
        QString tip = QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
        QCOMPARE(tip.replace(QLatin1Char('\n'), QLatin1Char(' ')), said);
        // Hidden again, so the check below starts with no tooltip showing.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        // A text that fits shows whole, with no tooltip of its own.
        emit window->GetLocationsShell->Error(QStringLiteral("Unable to get the location list"));
        QCOMPARE(status->ShownText(), QStringLiteral("Unable to get the location list"));
        QApplication::sendEvent(status, &help);
        // Checked at once, without polling, because a fitting text must show no tooltip at all.
        QVERIFY(!QToolTip::isVisible());
    }

    // The suggested name is the location text before its first comma, with an extension by format:
    // .xml for RSS, .ics for iCal, .txt for the other two.
    void suggestedNames_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("comma, RSS") << "Seattle, Washington"
                                    << "RSS"
                                    << "Seattle.xml";
        QTest::newRow("comma, iCal") << "Seattle, Washington"
                                     << "iCal"
                                     << "Seattle.ics";
        QTest::newRow("Palm") << "Seattle, Washington"
                              << "Palm Desktop"
                              << "Seattle.txt";
        QTest::newRow("csv") << "Seattle, Washington"
                             << "Comma Separated Text"
                             << "Seattle.txt";
        // A 40-character name is cut to 27 characters before the extension.
        QTest::newRow("40 characters")
            << QString(40, QChar('x')) << "iCal" << QString(27, QChar('x')) + ".ics";
        // A comma at the very start does not cut the name, so ",Bay" is kept whole.
        QTest::newRow("leading comma") << ",Bay"
                                       << "iCal"
                                       << ",Bay.ics";
        // With no location chosen, the caption itself becomes the suggested name.
        QTest::newRow("none chosen") << "No Location Specified"
                                     << "iCal"
                                     << "No Location Specified.ics";
    }
    // ScriptedDialogs records each dialog the window asks for and returns answers queued with
    // Answer.
    void suggestedNames() {
        QFETCH(QString, location);
        QFETCH(QString, format);
        QFETCH(QString, suggested);
        ScriptedDialogs dialogs;
        QuorvexWindow* w = Quiet();
        w->Location->setText(location);
        w->OutputFormat->setCurrentText(format);
        dialogs.Answer(QStringLiteral("/tmp/chosen.ics"));
        // Clicking the output button asks for one SaveAs dialog; the queued answer becomes the
        // button's text.
        QTest::mouseClick(w->OutputPath, Qt::LeftButton);
        QCOMPARE(dialogs.requests.size(), 1);
        const DialogRequest& r = dialogs.requests.first();
        QCOMPARE(r.kind, DialogRequest::Kind::SaveAs);
        QCOMPARE(r.suggestedName, suggested);
        QCOMPARE(r.title, QStringLiteral("Output file dialog"));
        QCOMPARE(r.prompt, QStringLiteral("Select the output file"));
        QCOMPARE(w->OutputPath->text(), QStringLiteral("/tmp/chosen.ics"));
    }

    // No answer is queued, so the dialog is cancelled and the earlier path must stay.
    void outputDialogCancelled() {
        ScriptedDialogs dialogs;
        QuorvexWindow* w = Quiet();
        w->OutputPath->setText(QStringLiteral("/tmp/kept.ics"));
        // The slot is called directly instead of through a click; one request is still recorded.
        w->OutputPath_Action();
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(w->OutputPath->text(), QStringLiteral("/tmp/kept.ics"));
    }

    // With the default location caption, pressing Compute shows one message and starts nothing.
    void computeRefusesWithoutLocation() {
        ScriptedDialogs dialogs;
        QuorvexWindow* w = Quiet();
        QTest::mouseClick(w->ComputeButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages,
                 QStringList{"No tide location was specified - choose a tide station"});
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(!w->IsRunning());
    }

    // The initial caption in any letter case opens the dialog; a cancel leaves no trace.
    void computeAsksForThePath_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("initial") << "No Output Path Specified";
        QTest::newRow("small letters") << "no output path specified";
    }
    // With a location set but the default caption (in any letter case), Compute opens the SaveAs
    // dialog. With no answer queued, it ends with no message, the caption unchanged, the status
    // line empty and no run started.
    void computeAsksForThePath() {
        QFETCH(QString, caption);
        ScriptedDialogs dialogs;
        QuorvexWindow* w = Quiet();
        w->Location->setText(QStringLiteral("Seattle, Puget Sound, Washington"));
        w->OutputPath->setText(caption);
        w->ComputeButton_Action();
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.first().kind, DialogRequest::Kind::SaveAs);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(w->OutputPath->text(), caption);
        QVERIFY(!w->IsRunning());
        QCOMPARE(w->Status->text(), QString());
    }

    // Generate HTML Tables opens a generator window preset from this one; this one stays as it is.
    void handOffToTheGenerator() {
        // The window's period, lower limit, location and output file are set so each can be found
        // again in the generator.
        QuorvexWindow* w = Quiet();
        app->locations = QStringList{"Alpha Bay", "Beta Point"};
        app->nlocations = 2;
        // Index 2 is March and index 4 below is May, as the generator rows expect.
        w->FirstMonth->setCurrentIndex(2);
        w->FirstYear->setCurrentText(QStringLiteral("2010"));
        w->LastMonth->setCurrentIndex(4);
        w->LastYear->setCurrentText(QStringLiteral("2011"));
        // The low-tide "Below" text becomes the generator's maximum height, "1.5 ft"; the "Above"
        // text has no counterpart checked there.
        w->LowTideBelow->setText(QStringLiteral("1.5"));
        w->LowTideAbove->setText(QStringLiteral("-1"));
        w->Location->setText(QStringLiteral("Beta Point"));
        w->OutputPath->setText(QStringLiteral("/tmp/tides/march.ics"));
        QVERIFY(w->DispatchMenuCommand(QStringLiteral("GenerateHTMLTables")));
        QList<GenerateHTML*> generators = Generators();
        QCOMPARE(generators.size(), 1);
        // The test takes ownership of the generator, so it is deleted here and not left open.
        std::unique_ptr<GenerateHTML> g(generators.first());
        QVERIFY(g->isVisible());
        QCOMPARE(g->FirstMonth->currentText(), QStringLiteral("March"));
        QCOMPARE(g->FirstYear->currentText(), QStringLiteral("2010"));
        QCOMPARE(g->LastMonth->currentText(), QStringLiteral("May"));
        QCOMPARE(g->LastYear->currentText(), QStringLiteral("2011"));
        QCOMPARE(g->DaylightMarginMenu->currentText(), QStringLiteral("2 hours"));
        QCOMPARE(g->MaximumHeightMenu->currentText(), QStringLiteral("1.5 ft"));
        QCOMPARE(g->Location->text(), QStringLiteral("Beta Point"));
        QCOMPARE(Items(g->LocationList), app->locations);
        // The generator gets the App's names with none selected, while its location label carries
        // the chosen name.
        QCOMPARE(g->LocationList->currentIndex(), -1);
        // The generator gets the folder of the output file, not the file.
        QCOMPARE(g->OutputPath->text(), QStringLiteral("/tmp/tides"));
        QCOMPARE(w->FirstYear->currentText(), QStringLiteral("2010"));
        QCOMPARE(w->OutputPath->text(), QStringLiteral("/tmp/tides/march.ics"));
        // Deleting the first generator now lets the count below see only the new ones.
        g.reset();

        // No lower-limit text and no output file: the generator keeps its own choices there.
        w->LowTideBelow->clear();
        // Back to the default caption, so there is no output file whose folder could be handed
        // over.
        w->OutputPath->setText(QStringLiteral("No Output Path Specified"));
        QVERIFY(w->GenerateHTMLTables_Action());
        QVERIFY(w->GenerateHTMLTables_Action());  // each use opens one more window
        generators = Generators();
        QCOMPARE(generators.size(), 2);
        // A generator made directly gives the default choices the opened ones must still show.
        GenerateHTML untouched;
        for (GenerateHTML* other : generators) {
            QCOMPARE(other->MaximumHeightMenu->currentText(),
                     untouched.MaximumHeightMenu->currentText());
            QCOMPARE(other->OutputPath->text(), untouched.OutputPath->text());
        }
        qDeleteAll(generators);
    }

    // Closing either window while the hand-off yields (filling the generator's location list,
    // selecting its daylight margin or its maximum height) ends the hand-off quietly.
    void handOffWithAWindowClosed_data() {
        QTest::addColumn<bool>("closeMain");
        QTest::addColumn<QString>("step");
        for (bool main : {true, false})
            for (const char* step : {"locations", "daylight margin", "maximum height"})
                QTest::addRow("%s window, %s", main ? "main" : "generator", step)
                    << main << QString::fromLatin1(step);
    }
    // A zero-interval timer fires on every pass of the event loop while the hand-off runs. Once
    // the generator shows the step named by the row, it closes the chosen window a single time.
    void handOffWithAWindowClosed() {
        QFETCH(bool, closeMain);
        QFETCH(QString, step);
        ScriptedDialogs dialogs;
        QuorvexWindow* w = Quiet();
        app->locations = QStringList{"Alpha Bay", "Beta Point", "Gamma Reef"};
        app->nlocations = 3;
        w->LastYear->setCurrentText(QStringLiteral("2011"));
        w->LowTideBelow->setText(QStringLiteral("1.5"));
        w->Location->setText(QStringLiteral("Beta Point"));
        // The step the hand-off is in shows in the generator's controls.
        auto inStep = [&step](GenerateHTML* g) {
            const bool periodCopied = g->LastYear->currentText() == QLatin1String("2011");
            const bool marginSet = g->DaylightMarginMenu->currentText() == QLatin1String("2 hours");
            if (step == QLatin1String("locations")) return g->LocationList->count() > 0;
            if (step == QLatin1String("daylight margin")) return periodCopied && !marginSet;
            return marginSet && g->Location->text() == QLatin1String("No Location Specified");
        };
        QTimer watch;
        bool closed = false;
        connect(&watch, &QTimer::timeout, this, [&] {
            const QList<GenerateHTML*> generators = Generators();
            // Acts only once, and only while exactly one generator exists and it is in the row's
            // step.
            if (closed || generators.size() != 1 || !inStep(generators.first())) return;
            closed = true;
            if (closeMain)
                window->close();
            else
                generators.first()->close();
        });
        watch.start(0);
        // The hand-off yields to the event loop, which is what lets the timer run in the middle of
        // it.
        QVERIFY(w->DispatchMenuCommand(QStringLiteral("GenerateHTMLTables")));
        watch.stop();
        // Proves the chosen step was actually reached before the hand-off ended.
        QVERIFY(closed);
        QTRY_VERIFY(closeMain ? window.isNull() : Generators().isEmpty());
        // Ending quietly means no message dialog was asked for.
        QVERIFY(dialogs.messages.isEmpty());
        // A generator whose calendar window closed stays open and visible; it is closed here and
        // its deletion awaited.
        if (closeMain) {
            QCOMPARE(Generators().size(), 1);
            QPointer<GenerateHTML> left = Generators().first();
            QVERIFY(left->isVisible());
            left->close();
            QTRY_VERIFY(left.isNull());
        } else {
            // With the generator closed, the calendar window stays and its chosen location is
            // unchanged.
            QVERIFY(window);
            QCOMPARE(window->Location->text(), QStringLiteral("Beta Point"));
        }
    }

    // The output button of either window shows a path holding "&" as written, takes no Alt
    // shortcut from it and gives the path back unchanged (as the settings documents store it).
    void outputPathShownAsWritten_data() {
        QTest::addColumn<bool>("generator");
        QTest::addColumn<QString>("path");
        // On a plain button, "&b" in a caption would underline the b and make Alt+B a shortcut.
        QTest::newRow("calendar window") << false << "/tmp/Tides &b Currents/Bay & Sound.ics";
        QTest::newRow("generator window") << true << "/tmp/Tides &b Currents";
        // A doubled "&&" must also come back as written, not shown as a single "&".
        QTest::newRow("calendar window, doubled") << false << "/tmp/a&&b.ics";
    }
    void outputPathShownAsWritten() {
        QFETCH(bool, generator);
        QFETCH(QString, path);
        ScriptedDialogs dialogs;
        QuorvexWindow* w = Quiet();
        // A generator is made only for generator rows; the unique_ptr deletes it when the test
        // ends.
        std::unique_ptr<GenerateHTML> g(generator ? new GenerateHTML : nullptr);
        QWidget* owner = generator ? static_cast<QWidget*>(g.get()) : w;
        if (generator)
            g->OutputPath->setText(path);
        else
            w->OutputPath->setText(path);
        // Both windows name their output button "OutputPath", so one lookup serves either row.
        auto* button = owner->findChild<QPushButton*>(QStringLiteral("OutputPath"));
        QVERIFY(button);
        QCOMPARE(button->text(), path);
        QVERIFY(button->shortcut().isEmpty());

        // Drawn as a plain button draws a caption whose every "&" is doubled: all shown.
        QPushButton reference(QString(path).replace(QLatin1Char('&'), QLatin1String("&&")));
        reference.setFont(button->font());
        // Same font, size and no default-button frame, so only the caption can differ between the
        // two pictures.
        reference.setAutoDefault(false);
        reference.resize(button->size());
        const auto image = [](QWidget* w) {
            // Both grabs are converted to one pixel format, so the comparison checks pixels and
            // not formats.
            return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        };
        QCOMPARE(image(button), image(&reference));

        // The window must be active before Alt+B can reach any shortcut in it.
        owner->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(owner));
        QTest::keyClick(owner, Qt::Key_B, Qt::AltModifier);
        QTest::qWait(300);                    // a shortcut clicks a button after a short delay
        QVERIFY(dialogs.requests.isEmpty());  // the folder or file dialog did not open
    }

    // A calendar file that cannot be created refuses the press with the system's reason, and
    // the window is ready for the next press. A named pipe without a reader fails at once.
    void computeCannotCreateTheFile_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("reason");  // errno
        QTest::newRow("a missing folder") << "missing folder" << ENOENT;
        QTest::newRow("a file in place of the folder") << "file" << ENOTDIR;
        QTest::newRow("a folder without write permission") << "read-only folder" << EACCES;
        QTest::newRow("a named pipe without a reader") << "pipe" << ENXIO;
    }
    void computeCannotCreateTheFile() {
        QFETCH(QString, obstacle);
        QFETCH(int, reason);
        QTemporaryDir dir;
        // By default the path's folder does not exist, which gives the ENOENT row.
        QString path = dir.filePath(QStringLiteral("folder/out.ics"));
        if (obstacle == QLatin1String("file")) {
            // A plain file named "folder" stands where the folder should be, giving ENOTDIR.
            QFile file(dir.filePath(QStringLiteral("folder")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (obstacle == QLatin1String("read-only folder")) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder"))));
            // Read and search permission without write permission on the folder gives EACCES.
            QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("folder")),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else if (obstacle == QLatin1String("pipe")) {
            path = dir.filePath(QStringLiteral("pipe.ics"));
            // The file is a named pipe that no process opens for reading.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        }
        ScriptedDialogs dialogs;
        QuorvexWindow* w = Quiet();
        w->Location->setText(QStringLiteral("Seattle, Puget Sound, Washington"));
        w->OutputPath->setText(path);
        {
            // The press runs while a valid UserPermissions object exists; it is destroyed right
            // after the press.
            UserPermissions permissions;
            QVERIFY(permissions.isValid());
            w->ComputeButton_Action();
        }
        // The message is "Unable to save to file ", the path, ": " and the system text for the
        // row's errno, in that order.
        QCOMPARE(dialogs.messages,
                 QStringList{QStringLiteral("Unable to save to file ") + path +
                             QStringLiteral(": ") + QString::fromLocal8Bit(strerror(reason))});
        QVERIFY(!w->IsRunning());
        // After the refusal the button is enabled again for the next press.
        QVERIFY(w->ComputeButton->isEnabled());
        // Owner write permission goes back on whatever stands at "folder", undoing the read-only
        // row's change.
        QFile::setPermissions(dir.filePath(QStringLiteral("folder")), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
    }
};

// The test class runs through the project's main macro, and the moc include below supplies the
// meta-object code for this file's Q_OBJECT class.
QUORVEX_TEST_MAIN(TestQuorvexWindow)
#include "tst_QuorvexWindow.moc"
