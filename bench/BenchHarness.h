#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

// What one measurement in a child process hands back.
struct ChildResult
{
    bool ok = false;
    double seconds = 0;             // the timed operation
    std::array<double, 4> values{}; // further figures a measurement reports
    QString message;                // why it failed, or a note
};

// One run as the parent sees it: the child's result and its peak memory.
struct Sample
{
    ChildResult result;
    long peakKb = 0; // the child's maximum resident set (ru_maxrss)
};

// Runs `work` in a forked child, so each measurement starts from the same small
// process and one measurement's memory cannot inflate the next. The child's peak
// counts the pages it shares with the parent, so the parent stays small (see
// ResidentKb); the parent's own earlier peak is forgotten where the kernel
// allows. The parent must not have created a QApplication or started threads.
Sample RunInChild(const std::function<ChildResult()>& work);

// Runs the measurement `repeats` times, each in a fresh child.
std::vector<Sample> RunRepeated(int repeats, const std::function<ChildResult()>& work);

// Statistics over samples that succeeded; NaN when none did. The best time is
// the one least disturbed by whatever else the machine was doing.
double BestSeconds(const std::vector<Sample>& samples);
double MedianSeconds(const std::vector<Sample>& samples);
long MaxPeakKb(const std::vector<Sample>& samples);
QString FirstFailure(const std::vector<Sample>& samples); // empty when all succeeded

// Of a set of values: the median and the value below which `fraction` of them lie
// (nearest rank).
double Median(std::vector<double> values);
double Percentile(std::vector<double> values, double fraction);

// This process's resident memory now, from /proc; 0 where it cannot be read.
long ResidentKb();

// The minimal QApplication a child needs to drive real widgets offscreen.
int& ChildArgc();
char** ChildArgv();
