#pragma once

// What the benchmarks measure alike: the process's resident memory and the spread of a measure
// over the iterations of one run, through the same Samples as the others.

#include "BenchSamples.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace bench {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
inline qint64 statusKib(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name) + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The resident high-water mark starts again at the current size.
inline void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The counters name_min, name_median and name_max of the values (see Samples).
inline void reportSpread(benchmark::State &state, const std::string &name, const std::vector<double> &values)
{
    if (values.empty())
        return;
    Samples samples;
    for (const double value : values)
        samples.add(value);
    samples.report(state, name);
}

} // namespace bench
