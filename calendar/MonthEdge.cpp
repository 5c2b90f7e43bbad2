// MonthEdge  Events at a month's edge that two runs print, or only the earlier one.
#include "calendar/MonthEdge.h"

#include <QDate>

#include "calendar/TideOutputReader.h"

namespace {

// A tide's or current's value as tide prints it: "-0.21", "1.88", "0.00".
bool IsValue(QStringView word) {
    bool digit = false;
    for (QChar c : word) {
        if (c.isDigit())
            digit = true;
        else if (c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char('.'))
            return false;
    }
    return digit;
}

bool FirstMinutes(const TideEventLine& event) {
    return event.day == 1 && event.hour == 0 && event.minute <= 1;
}

// What two lines of one event have in common: the zone and the event's words, without the value
// a tide or current line begins with ("AKDT", "knots  Slack, Flood Begins"), letter case folded.
QString EventKey(const TideEventLine& event) {
    const QStringView text(event.eventText);
    const qsizetype n = text.size();
    qsizetype begin = 0;
    while (begin < n && text.at(begin) == QLatin1Char(' ')) ++begin;
    qsizetype word = begin;
    while (word < n && text.at(word) != QLatin1Char(' ')) ++word;
    if (IsValue(text.mid(begin, word - begin))) {
        begin = word;
        while (begin < n && text.at(begin) == QLatin1Char(' ')) ++begin;
    }
    qsizetype end = n;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    QString key = event.zone;
    key += QLatin1Char('\n');
    key += text.mid(begin, end - begin);
    return key.toCaseFolded();
}

}  // namespace

void MonthEdge::Clear() { *this = MonthEdge(); }

void MonthEdge::BeginMonth(int newMonth, int newYear, const QString& output) {
    const bool next = (newYear == year && newMonth == month + 1) ||
                      (newYear == year + 1 && newMonth == 1 && month == 12);
    previous = next ? current : QStringList();
    current.clear();
    incoming = next ? held : QStringList();
    held.clear();
    incomingAt = 0;
    month = newMonth;
    year = newYear;
    lastDay = QDate(year, month, 1).daysInMonth();
    prefix = TideOutputReader::MonthPrefix(year, month);
    nextFirst = month >= 12 ? TideOutputReader::MonthPrefix(year + 1, 1)
                            : TideOutputReader::MonthPrefix(year, month + 1);
    nextFirst += QStringLiteral("-01");
    if (incoming.isEmpty()) return;

    // The month's own lines of 12:00 and 12:01 AM on its 1st come first in its output.
    QStringList keys;
    for (const QString& line : incoming)
        keys << EventKey(TideOutputReader::ReadLine(line, prefix).value_or(TideEventLine()));
    TideOutputReader reader(output);
    QString line;
    while (!incoming.isEmpty() && reader.NextLine(&line)) {
        const auto event = TideOutputReader::ReadLine(line, prefix);
        if (!event) continue;
        if (!FirstMinutes(*event)) break;
        const qsizetype at = keys.indexOf(EventKey(*event));
        if (at < 0) continue;
        keys.removeAt(at);
        incoming.removeAt(at);
    }
}

bool MonthEdge::NextLine(TideOutputReader& reader, QString* line) {
    if (incomingAt < incoming.size()) {
        if (line) *line = incoming.at(incomingAt);
        ++incomingAt;
        return true;
    }
    return reader.NextLine(line);
}

std::optional<TideEventLine> MonthEdge::Read(const QString& line) {
    auto event = TideOutputReader::ReadLine(line, prefix);
    if (!event) {
        if (line.startsWith(nextFirst)) held.append(line);
        return std::nullopt;
    }
    if (event->day == lastDay && event->hour == 23 && event->minute == 59)
        current.append(EventKey(*event));
    else if (event->day == 1 && event->hour == 0 && event->minute == 0 && !previous.isEmpty() &&
             previous.removeOne(EventKey(*event)))
        return std::nullopt;
    return event;
}
