// TideTableMonth  One month's tide table page from one month's tide output.
#include "htmltables/TideTableMonth.h"

#include <QFileDevice>

#include "calendar/MonthEdge.h"
#include "calendar/TideOutputReader.h"
#include "htmltables/PageStream.h"
#include "htmltables/TideTablePage.h"
#include "platform/FullWrite.h"
#include "platform/Text.h"

namespace {

// Builds one month's tide table page from that month's tide output. The head goes out first.
// Unless the output begins with the error marker, its lines are then read, through the month edge
// when one is given or else by the month prefix, and each line's events are gathered into a
// DayTides. A day's row is written when the next day's first event arrives, and again after the
// last line. The tail is written last and file devices are flushed. The Result carries the
// outcome, a message, the row count and whether a CSV line was refused.
const QString kErrorMarker = QStringLiteral("harmonics.tcd:");
const QString kSunrise = QStringLiteral("sunrise");
const QString kSunset = QStringLiteral("sunset");

// Case-insensitive prefix test, used both for the error marker and for the sun event texts.
bool StartsWith(const QString& text, const QString& word) {
    return text.startsWith(word, Qt::CaseInsensitive);
}

}  // namespace

TideTableMonth::TideTableMonth(int month, int year, const QString& monthName)
    : month(month), year(year), monthName(monthName) {}

QString TideTableMonth::FileName() const { return TideTablePage::FileName(month, year); }

QString TideTableMonth::StatusText() const { return TideTablePage::StatusText(month, year); }

QString TideTableMonth::IndexEntry() const {
    return TideTablePage::IndexEntry(FileName(), monthName, year);
}

TideTableMonth::Result TideTableMonth::WritePage(QIODevice* device, const QString& output,
                                                 const QString& location,
                                                 const TideTableSources& sources) const {
    Result result;
    PageStream page(device);
    // Called once for the head and once for the tail; with no period source a default TablePeriod
    // is used.
    auto period = [&] { return sources.period ? sources.period() : TablePeriod(); };
    // Checked after each write step; the first stream failure sets WriteFailed with the stream's
    // error text.
    auto failed = [&] {
        if (!page.Failed()) return false;
        result.outcome = Outcome::WriteFailed;
        result.message = page.ErrorString();
        return true;
    };
    // With no yield source the run never stops; a yield that returns false stops it with
    // Outcome::Stopped.
    auto stopped = [&] {
        if (!sources.yield || sources.yield()) return false;
        result.outcome = Outcome::Stopped;
        return true;
    };
    // Writes the finished day's row; false when the page must end here.
    auto writeRow = [&](const DayTides& tides) {
        const DayRow::RowResult row =
            DayRow::GenerateOneDay(page, tides, month, year, sources.hiking, sources.yield);
        // A refused CSV line is recorded but does not end the page.
        if (row.csvWriteFailed) result.csvWriteFailed = true;
        if (failed()) return false;
        if (!row.finished) {
            result.outcome = Outcome::Stopped;
            return false;
        }
        ++result.rows;
        return true;
    };

    TideTablePage::WriteHead(page, location, monthName, month, year, period());
    // The head is written before the error check, so an error page still has its head.
    if (failed()) return result;

    if (StartsWith(output, kErrorMarker)) {
        result.outcome = Outcome::TideError;
        result.message = output;
        return result;
    }

    const QString prefix = TideOutputReader::MonthPrefix(year, month);
    TideOutputReader reader(output);
    MonthEdge* edge = sources.edge;
    DayTides tides;  // day -1 until the first line of the month
    QString line;
    while (edge ? edge->NextLine(reader, &line) : reader.NextLine(&line)) {
        if (const auto event = edge ? edge->Read(line) : TideOutputReader::ReadLine(line, prefix)) {
            // For example, day 1 events followed by a day 2 event: day 1's row is written when
            // that event arrives, and day 2's row is written after the loop.
            if (event->day != tides.day) {
                if (tides.day > 0 && !writeRow(tides)) return result;
                tides.Begin(event->day);
            }
            // Minutes since midnight: 14:05 gives 845.
            const int t = event->hour * 60 + event->minute;
            const QString text = Text::Trim(event->eventText);
            switch (event->kind) {
                case TideEventKind::SunEvent:
                    if (StartsWith(text, kSunrise))
                        tides.sunrise = t;
                    else if (StartsWith(text, kSunset))
                        tides.sunset = t;
                    break;
                case TideEventKind::HighTide:
                    tides.AddTide(t, float(TideOutputReader::Height(text)), QLatin1Char('H'));
                    break;
                case TideEventKind::LowTide:
                    tides.AddTide(t, float(TideOutputReader::Height(text)), QLatin1Char('L'));
                    break;
                default:
                    break;
            }
        }
        // Yields after every line, including lines that hold no event.
        if (stopped()) return result;
    }
    if (tides.day > 0 && !writeRow(tides)) return result;

    TideTablePage::WriteTail(page, month, year, period());
    if (failed()) return result;
    // Only file devices are flushed; on failure, rows already written stay counted.
    if (auto* file = qobject_cast<QFileDevice*>(device); file && !FullWrite::Flush(*file)) {
        result.outcome = Outcome::WriteFailed;
        result.message = file->errorString();
    }
    return result;
}
