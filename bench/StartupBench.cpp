// Start-up as a whole process, from exec to the first painted frame of the
// main window: the program (startup_program, linked as the program is and
// started as its main starts it) against a plain QTableWidget window filled
// from the same catalogue (startup_peer, a program of its own that links Qt
// Widgets alone), and the program on a million-row catalogue, where the peak
// memory of the process counts too. Each iteration runs the children as
// processes of their own; they lie beside this program. The wall time runs
// from the fork to the end of the first frame, which the child notes on the
// same clock; the child's CPU time and its peak resident size, to its end
// (it ends at the frame), come from the kernel as /usr/bin/time -v reports
// them, and the child counts the libraries it has mapped by then. With
// QBX_STARTUP_STEPS set, a child started by hand (startup_program DIR, or
// startup_peer DIR) writes the CPU time of the process at each step of its
// start to stderr.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramFolder.h"

namespace {

std::string gFolder;  // where this program and its children lie

// A program folder with a catalogue of `rows` species (0: the shipped one).
QString ProgramFolder(int rows) { return qbx::bench::SizedProgramFolder({.Species = rows}); }

struct TChildRun {
  double wallMs = 0;  // to the first frame when the child says when that was
  double exitMs = 0;  // to the child's end
  double cpuMs = 0;
  double peakMB = 0;
  int libraries = 0;  // mapped at the first frame
  std::string output;
};

// Runs a child beside this program: startup_program or startup_peer, with
// an option ("" for none) and the folder.
TChildRun RunChild(const char* child, const char* option, const QString& folder) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    const QByteArray dir = QFile::encodeName(folder);
    const std::string path = gFolder + "/" + child;
    if (*option) execl(path.c_str(), path.c_str(), option, dir.constData(), static_cast<char*>(nullptr));
    else execl(path.c_str(), path.c_str(), dir.constData(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  TChildRun run;
  char buffer[256];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, got);
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.wallMs = run.exitMs;
  long long frameNs = 0;
  if (std::sscanf(run.output.c_str(), "frame %lld %d", &frameNs, &run.libraries) == 2) {
    run.wallMs = (frameNs - std::chrono::nanoseconds(start.time_since_epoch()).count()) / 1e6;
    run.output.erase(0, run.output.find('\n') + 1);
  }
  run.cpuMs =
      (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  run.peakMB = usage.ru_maxrss / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.wallMs = -1;
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Measure(benchmark::State& state, const char* option, int rows) {
  const QString folder = ProgramFolder(rows);
  std::vector<double> cpu;
  double peak = 0;
  double tick = 0, sort = 0, search = 0;
  std::vector<double> searchCpu, againCpu;
  double again = 0;
  for (auto _ : state) {
    // A start that finds a recovery journal would ask about it first.
    qbx::bench::RemoveJournals(folder);
    const TChildRun run = RunChild("startup_program", option, folder);
    if (run.wallMs < 0) {
      state.SkipWithError("the child did not start");
      return;
    }
    state.SetIterationTime(run.wallMs / 1e3);
    cpu.push_back(run.cpuMs);
    peak = std::max(peak, run.peakMB);
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    if (std::sscanf(run.output.c_str(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &e, &f) == 6) {
      tick = std::max(tick, a);
      sort = std::max(sort, b);
      search = std::max(search, c);
      searchCpu.push_back(d);
      again = std::max(again, e);
      againCpu.push_back(f);
    }
  }
  // The median: now and then a start on this shared machine takes several
  // times as long, and one such run would move a mean of ten by half.
  state.counters["cpu_ms"] = Median(cpu);
  state.counters["peak_MB"] = peak;
  const double fileMB = QFile(folder + QStringLiteral("/devurezi.txt")).size() / (1024.0 * 1024.0);
  state.counters["file_MB"] = fileMB;
  state.counters["peak_per_file"] = peak / fileMB;
  if (tick > 0) {
    state.counters["tick_ms"] = tick;
    state.counters["sort_ms"] = sort;
    state.counters["search_ms"] = search;
    // The processor time of the typed search, the median of the runs; and
    // the same search typed again, once the names are learnt.
    state.counters["search_cpu_ms"] = Median(searchCpu);
    state.counters["search_again_ms"] = again;
    state.counters["search_again_cpu_ms"] = Median(againCpu);
  }
}

// The program and the peer started turn about, so that the machine's
// drift over the run falls on both alike; medians of each.
void BM_StartToFirstFrameProgramAndPeer(benchmark::State& state) {
  const QString folder = ProgramFolder(0);
  std::vector<double> oursCpu, peerCpu, oursWall, peerWall, oursPeak, peerPeak;
  int oursLibs = 0, peerLibs = 0;
  for (auto _ : state) {
    qbx::bench::RemoveJournals(folder);
    const TChildRun ours = RunChild("startup_program", "", folder);
    const TChildRun peer = RunChild("startup_peer", "", folder);
    if (ours.wallMs < 0 || peer.wallMs < 0) {
      state.SkipWithError("a child did not start");
      return;
    }
    state.SetIterationTime(ours.wallMs / 1e3);
    oursCpu.push_back(ours.cpuMs);
    peerCpu.push_back(peer.cpuMs);
    oursWall.push_back(ours.wallMs);
    peerWall.push_back(peer.wallMs);
    oursPeak.push_back(ours.peakMB);
    peerPeak.push_back(peer.peakMB);
    oursLibs = ours.libraries;
    peerLibs = peer.libraries;
  }
  state.counters["ours_cpu_ms"] = Median(oursCpu);
  state.counters["peer_cpu_ms"] = Median(peerCpu);
  state.counters["ours_wall_ms"] = Median(oursWall);
  state.counters["peer_wall_ms"] = Median(peerWall);
  state.counters["ours_peak_MB"] = Median(oursPeak);
  state.counters["peer_peak_MB"] = Median(peerPeak);
  state.counters["ours_libraries"] = oursLibs;
  state.counters["peer_libraries"] = peerLibs;
}
void BM_ProgramStartMillionRows(benchmark::State& state) { Measure(state, "--usable", 1'000'000); }

}  // namespace

BENCHMARK(BM_StartToFirstFrameProgramAndPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ProgramStartMillionRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gFolder = QFileInfo(QFile::decodeName(argv[0])).absolutePath().toStdString();
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
