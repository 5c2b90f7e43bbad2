// PaintLog  Records each paint of a widget and whether a month's tide was running at that moment.
#pragma once

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

// Installed on a status label: for each Paint event, the text painted and whether `running`
// (the window's tide getter is running) held then.
class PaintLog : public QObject {
  public:
    PaintLog(QLabel* label, std::function<bool()> running)
        : label(label), running(std::move(running)) {
        label->installEventFilter(this);
    }
    ~PaintLog() override {
        if (label) label->removeEventFilter(this);
    }
    // The texts painted while no tide ran ("Done" is painted once the run has ended).
    QStringList PaintedBetweenRuns() const { return between; }
    int Paints() const { return paints; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label && event->type() == QEvent::Paint) {
            ++paints;
            if (!running() && label->text() != QLatin1String("Done")) between << label->text();
        }
        return false;
    }

  private:
    QPointer<QLabel> label;
    std::function<bool()> running;
    QStringList between;
    int paints = 0;
};
