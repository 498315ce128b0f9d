#pragma once
// What the benchmarks share: two sides timed pair by pair in alternating order, and every figure
// printed with its median, its minimum and its maximum, and MISSED beside a limit it does not meet.
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

struct Spread {
    double Min = 0, Median = 0, Max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

inline double Median(const std::vector<double>& values) {
    return SpreadOf(values).Median;
}

// Runs a program to its end (standard input from a file when one is given, output passed on); its time
// in ms, or a negative number when it could not run or did not end with 0.
inline double TimedRun(const QString& program, const QStringList& arguments, const QString& input = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!input.isEmpty()) process.setStandardInputFile(input);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s ended with %d\n", qPrintable(program), process.exitCode());
        return -1;
    }
    return ms;
}

inline double TimeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// A limit on a figure's median: at most (<=) or below (<) the value; no limit when Value is 0.
struct Limit {
    double Value = 0;
    bool Strict = false;
    bool MetBy(double median) const { return Value <= 0 || (Strict ? median < Value : median <= Value); }
};
inline Limit AtMost(double value) {
    return {value, false};
}
inline Limit Below(double value) {
    return {value, true};
}

// "  label   median 1.23 ms (min 1.10, max 1.40), limit <= 1.50  MISSED"; true when the limit is met.
inline bool PrintFigure(const char* label, const std::vector<double>& values, const char* unit = "",
                        Limit limit = {}) {
    const Spread s = SpreadOf(values);
    // Three decimals for ratios, so that a median just above its limit does not print as the limit.
    const bool ratio = unit[0] == '\0';
    std::printf(ratio ? "  %-46s median %8.3f%s (min %.3f, max %.3f)"
                      : "  %-46s median %8.2f%s (min %.2f, max %.2f)",
                label, s.Median, unit, s.Min, s.Max);
    const bool met = limit.MetBy(s.Median);
    if (limit.Value > 0)
        std::printf(", limit %s %.2f%s", limit.Strict ? "<" : "<=", limit.Value, met ? "" : "  MISSED");
    std::printf("\n");
    std::fflush(stdout);
    return met;
}

// The times of two sides and the ratio a / b of each pair.
struct Pairs {
    std::vector<double> A, B, Ratios;
    bool Failed = false;
};

// Runs a and b `samples` times, one right after the other, the side that goes first alternating, so
// a busy machine slows both sides of a pair alike. Each side returns its time in ms, or a negative
// value when it failed (the run then stops with Failed set).
inline Pairs Alternate(int samples, const std::function<double()>& a, const std::function<double()>& b) {
    Pairs pairs;
    for (int i = 0; i < samples; ++i) {
        double ta, tb;
        if (i % 2 == 0) {
            ta = a();
            tb = b();
        } else {
            tb = b();
            ta = a();
        }
        if (ta < 0 || tb < 0) {
            pairs.Failed = true;
            return pairs;
        }
        pairs.A.push_back(ta);
        pairs.B.push_back(tb);
        pairs.Ratios.push_back(ta / tb);
    }
    return pairs;
}

// Prints both sides' times and the ratio with the limit; true when it is met.
inline bool PrintPairs(const char* aName, const char* bName, const Pairs& pairs, Limit limit = {}) {
    if (pairs.Failed) {
        std::printf("  a sample failed%s\n", limit.Value > 0 ? "  MISSED" : "");
        return false;
    }
    PrintFigure(aName, pairs.A, " ms");
    PrintFigure(bName, pairs.B, " ms");
    return PrintFigure("ratio", pairs.Ratios, "", limit);
}

} // namespace bench
