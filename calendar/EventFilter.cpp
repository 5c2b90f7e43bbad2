// EventFilter  The calendar window's event filters and the tide height and time test.
#include "calendar/EventFilter.h"

#include "calendar/TideOutputReader.h"
#include "platform/Text.h"

// Each kind follows its own setting. A tide must pass both its check box and ValidateTide, and
// ValidateTide runs only when the box is checked.
bool EventFilter::Wanted(const TideEventLine& event, const FilterSettings& s) {
    switch (event.kind) {
        case TideEventKind::SunEvent:
            return s.sunriseSunset;
        case TideEventKind::MoonEvent:
            return s.moonriseMoonset;
        case TideEventKind::MoonPhase:
            return s.showMoonPhases;
        case TideEventKind::HighTide:
            return s.includeHighTides &&
                   ValidateTide(event.eventText, event.hour, event.minute, s.highTideAbove,
                                s.highTideBelow, s.highTideBefore, s.highTideAfter);
        case TideEventKind::LowTide:
            return s.includeLowTides &&
                   ValidateTide(event.eventText, event.hour, event.minute, s.lowTideAbove,
                                s.lowTideBelow, s.lowTideBefore, s.lowTideAfter);
        case TideEventKind::OtherEvent:
            return true;
    }
    // Reached only for a kind value outside the listed enumerators; such an event is kept, like
    // OtherEvent.
    return true;
}

bool EventFilter::WantsSunOrMoon(const FilterSettings& s) {
    return s.sunriseSunset || s.moonriseMoonset || s.showMoonPhases;
}

bool EventFilter::ValidateTide(const QString& text, int hour, int minute, const QString& above,
                               const QString& below, int before, int after) {
    const double h = TideOutputReader::Height(text);
    // With both limits set, above 1 and below 5 keep heights 1 to 5. Above 5 and below 1 reject 1
    // to 5 and keep 0.5 or 6.
    if (!above.isEmpty() && !below.isEmpty()) {
        const double a = Text::Val(above);
        const double b = Text::Val(below);
        if (b < a) {
            if (b <= h && h <= a) return false;
        } else if (h < a || h > b) {
            return false;
        }
    } else {
        if (!above.isEmpty() && h < Text::Val(above)) return false;
        if (!below.isEmpty() && h > Text::Val(below)) return false;
    }
    // Minutes since midnight: 13:01 gives 781. After index 2 rejects t below 120, so 1:59 AM
    // fails. After 0 or -1 gives a bound of 0 or -60, which no time is under.
    const int t = hour * 60 + minute;
    if (t < after * 60) return false;
    if (before > 0 && t > before * 60) return false;
    return true;
}
