#pragma once

// What every benchmark prints: each wait of a program beside its floor (a program that does the
// same work in the same state by the plainest means), as medians of paired runs with their
// minimum and maximum, and their ratio; the machine's load average at the start and at the end.
//
// A ratio is settled when the ratios of its runs (each run of the program divided by the run of
// its floor made next to it) spread by at most a quarter of their median ((max - min) / median).
// A ratio that spreads more is measured again with a new set of runs, at most three times, and
// is then printed marked "unsettled".

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

constexpr double kSettledSpread = 0.25;
constexpr int kMaxRepeats = 3;
// A wait a user notices; such a wait should take at most kTargetRatio times its floor.
constexpr double kNoticeableMs = 100;
constexpr double kTargetRatio = 1.5;

struct Stats {
    double median = 0, min = 0, max = 0;
};

inline Stats StatsOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// "load average 1.52 1.40 1.21 (1, 5, 15 min)", from /proc/loadavg.
inline std::string LoadLine()
{
    std::ifstream f("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(f >> one >> five >> fifteen))
        return "load average unknown";
    return "load average " + one + " " + five + " " + fifteen + " (1, 5, 15 min)";
}

inline void PrintLoad(const char *when)
{
    std::printf("%s: %s\n", when, LoadLine().c_str());
    std::fflush(stdout);
}

// One wait beside its floor. `program` and `floor` hold the runs, paired by index.
struct Figure {
    enum class Target { Wait, None, Ratio };

    Figure(std::string what, std::string floorWhat, std::string state, Target target = Target::Wait,
           double targetRatio = kTargetRatio, std::string unit = "ms")
        : what(std::move(what)),
          floorWhat(std::move(floorWhat)),
          state(std::move(state)),
          target(target),
          targetRatio(targetRatio),
          unit(std::move(unit))
    {
    }

    std::string what;       // the wait, as the user has it
    std::string floorWhat;  // what the floor does
    std::string state;      // warm, or how it is cold
    // Wait: the target applies when the program's median is a noticeable wait; None: printed
    // without a target; Ratio: the target applies whatever the size.
    Target target;
    double targetRatio;
    std::string unit;

    std::vector<double> program, floor;
    int repeats = 0;
    bool wanted = true;  // whether the runs now made should measure it

    void add(double programValue, double floorValue)
    {
        if (!wanted)
            return;
        program.push_back(programValue);
        floor.push_back(floorValue);
    }
    std::vector<double> ratios() const
    {
        std::vector<double> r;
        for (size_t i = 0; i < program.size() && i < floor.size(); ++i)
            r.push_back(floor[i] > 0 ? program[i] / floor[i] : 0);
        return r;
    }
    // The ratio: the median of the runs' ratios.
    double ratio() const { return StatsOf(ratios()).median; }
    double spread() const
    {
        const Stats s = StatsOf(ratios());
        return s.median > 0 ? (s.max - s.min) / s.median : 0;
    }
    bool settled() const { return !program.empty() && spread() <= kSettledSpread; }
    bool targetApplies() const
    {
        return target == Target::Ratio || (target == Target::Wait && StatsOf(program).median > kNoticeableMs);
    }
    bool targetMet() const { return ratio() <= targetRatio; }

    void print() const
    {
        const Stats p = StatsOf(program), f = StatsOf(floor), r = StatsOf(ratios());
        const char *u = unit.c_str();
        std::printf("%s  [%s]\n", what.c_str(), state.c_str());
        std::printf("    program %9.1f %s  (min %9.1f, max %9.1f)   %zu runs\n", p.median, u, p.min, p.max,
                    program.size());
        std::printf("    floor   %9.1f %s  (min %9.1f, max %9.1f)   %s\n", f.median, u, f.min, f.max,
                    floorWhat.c_str());
        std::printf("    ratio   %9.2f     (runs %.2f .. %.2f, spread %.2f%s)", r.median, r.min, r.max, spread(),
                    settled() ? "" : ", UNSETTLED");
        if (repeats > 0)
            std::printf(" after %d repeat%s", repeats, repeats > 1 ? "s" : "");
        if (target == Target::None)
            std::printf("   no target\n");
        else if (!targetApplies())
            std::printf("   no target: under %.0f ms\n", kNoticeableMs);
        else
            std::printf("   target %.1f: %s\n", targetRatio, targetMet() ? "met" : "NOT MET");
        std::fflush(stdout);
    }
};

// Makes `runs` runs, each a call of `run`, which adds one pair to every figure it measures
// (Figure::add skips a figure that is not wanted; `run` may skip the work of such a figure).
// Then measures each unsettled figure again with a new set of runs, at most kMaxRepeats times.
// Returns false as soon as a run fails.
inline bool Settle(const std::vector<Figure *> &figures, int runs, const std::function<bool()> &run)
{
    for (Figure *f : figures) {
        f->program.clear();
        f->floor.clear();
        f->repeats = 0;
        f->wanted = true;
    }
    for (int i = 0; i < runs; ++i)
        if (!run())
            return false;
    for (int repeat = 1; repeat <= kMaxRepeats; ++repeat) {
        bool any = false;
        for (Figure *f : figures) {
            f->wanted = !f->settled();
            if (f->wanted) {
                any = true;
                f->program.clear();
                f->floor.clear();
                f->repeats = repeat;
            }
        }
        if (!any)
            break;
        std::printf("  measuring again (%d of %d):", repeat, kMaxRepeats);
        for (Figure *f : figures)
            if (f->wanted)
                std::printf(" [%s]", f->what.c_str());
        std::printf("\n");
        std::fflush(stdout);
        for (int i = 0; i < runs; ++i)
            if (!run())
                return false;
    }
    for (Figure *f : figures)
        f->wanted = true;
    return true;
}

// The targets not met among `figures`, one line each, for the end of a report.
inline void PrintSummary(const std::vector<Figure *> &figures)
{
    int over = 0, unsettled = 0;
    for (const Figure *f : figures) {
        over += f->targetApplies() && !f->targetMet();
        unsettled += !f->settled();
    }
    std::printf("\n%zu figures; targets not met: %d; unsettled: %d\n", figures.size(), over, unsettled);
    for (const Figure *f : figures)
        if (f->targetApplies() && !f->targetMet())
            std::printf("  NOT MET: %s [%s]: %.2f (target %.1f)\n", f->what.c_str(), f->state.c_str(), f->ratio(),
                        f->targetRatio);
    std::fflush(stdout);
}

// The end of a report: every figure, the targets not met, the load.
inline void PrintReport(const std::vector<Figure *> &figures)
{
    for (Figure *f : figures)
        f->print();
    PrintSummary(figures);
    PrintLoad("load at end");
}

}  // namespace bench
