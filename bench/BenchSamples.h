/*
 * Keeps the values in insertion order and sorts a copy for every statistic. report writes the
 * three counters under the given name. On an empty set, min, median and max all return 0.
 */
#pragma once

// Repeated measurements of one quantity and their min, median and max, reported as Google
// Benchmark counters "<name>_min", "<name>_median" and "<name>_max".

#include <QList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

namespace bench {

class Samples
{
public:
    void add(double value) { m_values.append(value); }
    bool isEmpty() const { return m_values.isEmpty(); }
    double min() const { return sorted().value(0); }
    double max() const { return sorted().value(m_values.size() - 1); }
    double median() const
    {
        const QList<double> values = sorted();
        if (values.isEmpty())
            return 0;
        const qsizetype middle = values.size() / 2;
        // An odd count takes the middle value: 3, 1, 2 sorts to 1, 2, 3, giving 2. An even count
        // averages the two middle values: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
        return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
    }

    void report(benchmark::State &state, const std::string &name) const
    {
        state.counters[name + "_min"] = min();
        state.counters[name + "_median"] = median();
        state.counters[name + "_max"] = max();
    }

private:
    QList<double> sorted() const
    {
        QList<double> values = m_values;
        std::sort(values.begin(), values.end());
        return values;
    }

    QList<double> m_values;
};

} // namespace bench
