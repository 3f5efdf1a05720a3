/*
 * Runs a program RUNS times, each a fresh process, and reports what a user
 * who runs it once pays: wall time from fork to exit, minor page faults
 * (each first touch of a fresh page) and peak resident memory, all read from
 * the child's own resource usage.
 *
 * usage: bench_process RUNS PROGRAM [ARGUMENTS...]
 *
 * Prints one tab-separated line: median ms, best ms, median minor faults,
 * median major faults, largest peak resident KiB. The program's output and
 * messages go to /dev/null (a build step's are read by nobody either); a run
 * that fails stops the benchmark.
 */

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Run {
    double milliseconds;
    long minorFaults;
    long majorFaults;
    long peakKiB;
};

bool RunOnce(char **argv, Run *run)
{
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        perror("error: fork");
        return false;
    }
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execv(argv[0], argv);
        perror("error: exec");
        _exit(127);
    }

    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        perror("error: wait");
        return false;
    }
    run->milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run->minorFaults = usage.ru_minflt;
    run->majorFaults = usage.ru_majflt;
    run->peakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "error: %s failed\n", argv[0]);
        return false;
    }
    return true;
}

template<typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: bench_process RUNS PROGRAM [ARGUMENTS...]\n");
        return 1;
    }
    int runs = std::max(1, std::atoi(argv[1]));

    std::vector<double> times;
    std::vector<long> minor;
    std::vector<long> major;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!RunOnce(argv + 2, &run)) {
            return 1;
        }
        times.push_back(run.milliseconds);
        minor.push_back(run.minorFaults);
        major.push_back(run.majorFaults);
        peak = std::max(peak, run.peakKiB);
    }
    printf("%.2f\t%.2f\t%ld\t%ld\t%ld\n", Median(times), *std::min_element(times.begin(), times.end()), Median(minor), Median(major), peak);
    return 0;
}
