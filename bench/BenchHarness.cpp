#include "bench/BenchHarness.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

QByteArray ReadAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

// The result crosses the pipe as one line of text: ok, seconds, four values, message.
QByteArray Encode(const ChildResult& r)
{
    QByteArray line = (r.ok ? "1" : "0");
    line += ' ' + QByteArray::number(r.seconds, 'g', 17);
    for (double v : r.values)
        line += ' ' + QByteArray::number(v, 'g', 17);
    line += ' ' + r.message.toUtf8().replace('\n', ' ');
    return line;
}

ChildResult Decode(const QByteArray& line)
{
    ChildResult r;
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 6) {
        r.message = QStringLiteral("the measuring process ended without a result");
        return r;
    }
    r.ok = parts[0] == "1";
    r.seconds = parts[1].toDouble();
    for (int i = 0; i < 4; ++i)
        r.values[std::size_t(i)] = parts[2 + i].toDouble();
    r.message = QString::fromUtf8(line.mid(parts[0].size() + 1 + parts[1].size() + 1 + parts[2].size() + 1
                                           + parts[3].size() + 1 + parts[4].size() + 1 + parts[5].size() + 1));
    return r;
}

// Forgets the parent's past peak, which the child inherits with its pages.
void ResetPeakMemory()
{
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
    if (fd >= 0) {
        WriteAll(fd, "5", 1);
        ::close(fd);
    }
}

} // namespace

Sample RunInChild(const std::function<ChildResult()>& work)
{
    Sample sample;
    int fds[2];
    if (::pipe(fds) != 0) {
        sample.result.message = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return sample;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        sample.result.message = QStringLiteral("fork: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(fds[0]);
        ::close(fds[1]);
        return sample;
    }
    if (pid == 0) {
        ::close(fds[0]);
        ResetPeakMemory();
        ChildResult result;
        try {
            result = work();
        } catch (const std::exception& e) {
            result.ok = false;
            result.message = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
        }
        const QByteArray line = Encode(result);
        WriteAll(fds[1], line.constData(), std::size_t(line.size()));
        ::close(fds[1]);
        std::fflush(stdout);
        std::fflush(stderr);
        // Skips static destructors that belong to the parent's state.
        ::_exit(0);
    }
    ::close(fds[1]);
    const QByteArray line = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    sample.result = Decode(line);
    sample.peakKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        sample.result.ok = false;
        if (WIFSIGNALED(status))
            sample.result.message = QStringLiteral("the measuring process died of signal %1").arg(WTERMSIG(status));
    }
    return sample;
}

std::vector<Sample> RunRepeated(int repeats, const std::function<ChildResult()>& work)
{
    std::vector<Sample> samples;
    for (int i = 0; i < repeats; ++i) {
        samples.push_back(RunInChild(work));
        if (!samples.back().result.ok)
            break; // a failure repeats itself; one report is enough
    }
    return samples;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(fraction * double(values.size()));
    const std::size_t at = std::size_t(std::clamp(rank, 1.0, double(values.size()))) - 1;
    return values[at];
}

double BestSeconds(const std::vector<Sample>& samples)
{
    double best = std::numeric_limits<double>::quiet_NaN();
    for (const Sample& s : samples)
        if (s.result.ok && !(s.result.seconds >= best))
            best = s.result.seconds;
    return best;
}

double MedianSeconds(const std::vector<Sample>& samples)
{
    std::vector<double> seconds;
    for (const Sample& s : samples)
        if (s.result.ok)
            seconds.push_back(s.result.seconds);
    return Median(seconds);
}

long MaxPeakKb(const std::vector<Sample>& samples)
{
    long peak = 0;
    for (const Sample& s : samples)
        peak = std::max(peak, s.peakKb);
    return peak;
}

QString FirstFailure(const std::vector<Sample>& samples)
{
    for (const Sample& s : samples)
        if (!s.result.ok)
            return s.result.message.isEmpty() ? QStringLiteral("failed") : s.result.message;
    return {};
}

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

int& ChildArgc()
{
    static int argc = 1;
    return argc;
}

char** ChildArgv()
{
    static char name[] = "zuveru_bench";
    static char* argv[] = {name, nullptr};
    return argv;
}
