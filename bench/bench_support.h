#pragma once

// Pieces the benchmarks share: a dialog service and a waiting window for runs without an
// operator, the median of a series of timings and the process's peak memory.

#include "platform/dialogs.h"
#include "platform/wait_indicator.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

// Answers every confirmation Yes and keeps quiet; messages go to stderr and are counted, since
// a benchmark that met an error has measured something else.
class SilentDialogs : public DialogService {
public:
    void information(const QString &) override {}
    using DialogService::confirm;
    bool confirm(const QString &, Default) override { return true; }
    void plain(const QString &text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++errors;
    }
    void warning(const QString &text) override { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); }
    int errors = 0;
};

// A waiting window nobody sees, for runs without an operator.
class SilentWait : public WaitIndicator {
public:
    void show(const QString &, std::function<void()>) override {}
    void hide() override {}
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A figure of this process's /proc/self/status in kB (Linux), or -1 where it cannot be read.
inline long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto m = QRegularExpression(QString::fromLatin1(field) + QStringLiteral(":\\s+(\\d+) kB")).match(text);
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// The peak resident set size of this process in kB.
inline long peakRssKb()
{
    return statusKb("VmHWM");
}

// The resident set size of this process now, in kB.
inline long rssKb()
{
    return statusKb("VmRSS");
}
