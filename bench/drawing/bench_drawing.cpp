// Drawings of civil-engineering size: reading, writing and building, each against a lower bound.
//
// The drawings are built here through the object module's classes (strings of N vertices appended to model
// space). Every measure runs three times, interleaved with its bound (ours, bound, ours, bound, ...), from a
// warm file cache; files go to a memory-backed folder (default /dev/shm/zq-bench-drawing), so neither side
// waits for the disk. The table shows each run's seconds and the median of the per-run ratios ours / bound.
//
//   DXF read     dxfIn of the whole file   / getline of the file, codes paired with values, strtod of 10/20/30
//   short        10^5 strings of 4 vertices: the DXF read against the same bound, where the cost of each
//                record (not of each vertex) decides the ratio
//   DXF write    dxfOut                    / the same codes and values formatted into one buffer and written
//   .sdwg read   readDwgFile               / the file's bytes read and their CRC taken
//   .sdwg write  saveAs                    / the same bytes written with their CRC
//   build        one model-space open per string / one open for all strings
//   growth       10^5 against 10^6 two-vertex strings, each side its own time (ratio: 10x the entities)
//   peak memory  bytes per vertex of the peak resident size reading each file, each in a process of its own
//   foreign      10^5 LINEs another program wrote (each keeps its groups as read beside the line class), and
//                10^5 such records of a class the drawing lacks (proxies): DXF read and write, .sdwg write
//                and read of what was kept, against the same bounds, and the peak memory of reading each
//                file; each row prints its target and whether it is met
//
// Usage: bench_drawing [--dir D] [--quick] [--skip-big] [--no-growth-build] [--only TEXT] [--runs N] [--gbench]
//                      [Google Benchmark flags]
//        bench_drawing --peak dxf|sdwg FILE        (the child process of the peak measure)
//        bench_drawing --dxfin FILE [N]            (seconds of N dxfIn, one by default, for ezdxf_compare.py)
//        bench_drawing --sdwgin FILE [N]           (seconds of N readDwgFile, for a profiler)
//        bench_drawing --write dxf|sdwg IN.dxf OUT (seconds of three writes of a DXF read, for a profiler)
// --quick: 10^3/10^4 strings of 50, 10^4/10^5 of 2 and 10^4 of 4 (for a first look); --skip-big: no 10^5 x 50
// rows. --only short: the short-record row alone. ezdxf_compare.py --lines times the whole zqhost list of LINEs
// another program wrote against that program's reader.
// Google Benchmark rows (BM_*) run on the 10^4 x 50 drawing after the table when --gbench is given.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClassList.h"
#include "EditorHooks.h"
#include "HostFixture.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"
#include "win/CodePage.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::wstring wide(const std::string& s) { return winstub::utf8ToWide(s); }

void startModule() {
  static TestHost host;
  static bool ready = [] {
    for (const ModuleClass& c : moduleClasses()) c.rxInit();
    acrxBuildClassHierarchy();
    registerTELKBaseClasses();
    return true;
  }();
  (void)ready;
}

// A new drawing (with its document) holding n strings of v vertices; openPerString opens model space for
// write once per string, as the sample program does.
std::unique_ptr<AcDbDatabase> build(int n, int v, bool openPerString) {
  auto db = std::make_unique<AcDbDatabase>();
  acDocManager->appendDocument(db.get());
  AcDbBlockTableRecord* ms = nullptr;
  if (!openPerString) acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
  for (int i = 0; i < n; ++i) {
    auto* s = new TELKString;
    AcGePoint3dArray pts(v, 1);
    for (int k = 0; k < v; ++k)
      pts.append(AcGePoint3d(1000 + i * 0.37 + k * 2.5, 5000 + (i % 97) * 1.25 + k, 10 + (k % 5) * 0.125));
    s->setPoints(pts);
    if (openPerString) acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
    ms->appendAcDbEntity(s);
    s->close();
    if (openPerString) ms->close();
  }
  if (!openPerString) ms->close();
  return db;
}

void dropDrawing(std::unique_ptr<AcDbDatabase>& db) {
  if (AcApDocument* doc = acDocManager->document(db.get())) acDocManager->closeDocument(doc);
  db.reset();
}

bool readFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  bytes.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(in);
}

std::uint32_t crc32(const char* data, std::size_t n) {
  static std::uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xff] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// --- the bounds ---

double dxfReadBound(const std::string& path) {
  std::ifstream in(path);
  std::string code, value;
  double sum = 0;
  long groups = 0;
  while (std::getline(in, code) && std::getline(in, value)) {
    int c = std::atoi(code.c_str());
    if (c == 10 || c == 20 || c == 30) sum += std::strtod(value.c_str(), nullptr);
    ++groups;
  }
  benchmark::DoNotOptimize(groups);
  return sum;
}

// The groups of a DXF file, numbers of 10/20/30 kept as numbers, for the formatting bound.
struct Groups {
  std::vector<int> codes;
  std::vector<double> numbers;
  std::vector<std::string> texts;
};
Groups loadGroups(const std::string& path) {
  Groups g;
  std::ifstream in(path);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    int c = std::atoi(code.c_str());
    g.codes.push_back(c);
    if (c == 10 || c == 20 || c == 30) g.numbers.push_back(std::strtod(value.c_str(), nullptr));
    else g.texts.push_back(value);
  }
  return g;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  std::rename(tmp.c_str(), path.c_str());
}

void dxfWriteBound(const Groups& g, const std::string& path) {
  std::string out;
  std::size_t n = 0, t = 0;
  char buf[32];
  for (int c : g.codes) {
    auto r = std::to_chars(buf, buf + sizeof buf, c);
    out.append(3 - std::min<std::ptrdiff_t>(3, r.ptr - buf), ' ');
    out.append(buf, r.ptr);
    out += '\n';
    if (c == 10 || c == 20 || c == 30) {
      auto q = std::to_chars(buf, buf + sizeof buf, g.numbers[n++]);
      out.append(buf, q.ptr);
    } else {
      out += g.texts[t++];
    }
    out += '\n';
  }
  writeBytes(path, out);
}

// --- the table ---

// The drawing-size targets: the largest median ratios ours / bound.
constexpr double kDxfReadTarget = 3, kDxfWriteTarget = 3, kSdwgReadTarget = 5, kSdwgWriteTarget = 3;

struct Row {
  std::string name;
  double ours[8], bound[8];
};
std::vector<Row> rows;
int runs = 3;
bool skipGrowthBuild = false;  // --no-growth-build: the landed undo made this row quadratic

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string only;  // --only TEXT: just the rows whose name holds TEXT

// target > 0: the largest median ratio the drawing-size targets allow, printed beside it with met or missed.
void measure(const std::string& name, const std::function<void()>& ours, const std::function<void()>& bound,
             double target = 0) {
  if (!only.empty() && name.find(only) == std::string::npos) return;
  Row r{name, {}, {}};
  ours();  // warm the file cache and the allocator
  bound();
  for (int i = 0; i < runs; ++i) {
    r.ours[i] = seconds(ours);
    r.bound[i] = seconds(bound);
  }
  rows.push_back(r);
  std::vector<double> ratios;
  ratios.reserve(static_cast<std::size_t>(runs));
  for (int i = 0; i < runs; ++i) ratios.push_back(r.ours[i] / r.bound[i]);
  std::printf("%-34s", name.c_str());
  for (int i = 0; i < runs; ++i) std::printf(" %8.3f/%-8.3f", r.ours[i], r.bound[i]);
  std::printf("  median ratio %6.2f", median(ratios));
  if (target > 0) std::printf("  (target <= %.0f: %s)", target, median(ratios) <= target ? "met" : "missed");
  std::printf("\n");
  std::fflush(stdout);
}

std::string dir = "/dev/shm/zq-bench-drawing";
std::string self;

std::string fileOf(int n, int v, const char* ext) {
  return dir + "/s" + std::to_string(n) + "x" + std::to_string(v) + ext;
}

// Writes the two files of a drawing (once; later runs reuse them).
void makeFiles(int n, int v) {
  if (std::filesystem::exists(fileOf(n, v, ".sdwg")) && std::filesystem::exists(fileOf(n, v, ".dxf"))) return;
  auto db = build(n, v, false);
  db->dxfOut(wide(fileOf(n, v, ".dxf")).c_str());
  db->saveAs(wide(fileOf(n, v, ".sdwg")).c_str());
  dropDrawing(db);
}

bool readDxf(const std::string& path) {
  AcDbDatabase db(false, true);
  return db.dxfIn(wide(path).c_str()) == Acad::eOk;
}
bool readSdwg(const std::string& path) {
  AcDbDatabase db(false, true);
  return db.readDwgFile(wide(path).c_str()) == Acad::eOk;
}

void fileRows(int n, int v) {
  makeFiles(n, v);
  const std::string dxf = fileOf(n, v, ".dxf"), sdwg = fileOf(n, v, ".sdwg");
  const std::string tag = std::to_string(n) + "x" + std::to_string(v);
  measure(
      "DXF read " + tag,
      [&] {
        if (!readDxf(dxf)) std::printf("  (DXF read failed)\n");
      },
      [&] { benchmark::DoNotOptimize(dxfReadBound(dxf)); }, kDxfReadTarget);
  {
    AcDbDatabase db(false, true);
    db.dxfIn(wide(dxf).c_str());
    Groups g = loadGroups(dxf);
    const std::string out = dir + "/out.dxf", outBound = dir + "/bound.dxf";
    measure(
        "DXF write " + tag, [&] { db.dxfOut(wide(out).c_str()); }, [&] { dxfWriteBound(g, outBound); },
        kDxfWriteTarget);
  }
  measure(
      "sdwg read " + tag,
      [&] {
        if (!readSdwg(sdwg)) std::printf("  (.sdwg read failed)\n");
      },
      [&] {
        std::string bytes;
        readFile(sdwg, bytes);
        benchmark::DoNotOptimize(crc32(bytes.data(), bytes.size()));
      },
      kSdwgReadTarget);
  {
    AcDbDatabase db(false, true);
    db.readDwgFile(wide(sdwg).c_str());
    std::string bytes;
    readFile(sdwg, bytes);
    const std::string out = dir + "/out.sdwg", outBound = dir + "/bound.sdwg";
    measure(
        "sdwg write " + tag, [&] { db.saveAs(wide(out).c_str()); },
        [&] {
          benchmark::DoNotOptimize(crc32(bytes.data(), bytes.size()));
          writeBytes(outBound, bytes);
        },
        kSdwgWriteTarget);
  }
}

// Many short records: the DXF read of strings of 4 vertices, whose per-record cost the 50-vertex rows hide.
void shortRows(int n) {
  makeFiles(n, 4);
  const std::string dxf = fileOf(n, 4, ".dxf");
  measure(
      "short DXF read " + std::to_string(n) + "x4",
      [&] {
        if (!readDxf(dxf)) std::printf("  (DXF read failed)\n");
      },
      [&] { benchmark::DoNotOptimize(dxfReadBound(dxf)); }, kDxfReadTarget);
}

void buildRow(int n, int v) {
  measure(
      "build " + std::to_string(n) + "x" + std::to_string(v) + " open/string : once",
      [&] {
        auto db = build(n, v, true);
        dropDrawing(db);
      },
      [&] {
        auto db = build(n, v, false);
        dropDrawing(db);
      });
}

// Each side of a growth row is its own measure at the small size (ours) and the large one (bound column).
void growthRows(int small, int large) {
  makeFiles(small, 2);
  makeFiles(large, 2);
  auto tag = "growth " + std::to_string(small) + ":" + std::to_string(large) + " x2 ";
  measure(
      tag + "DXF read", [&] { readDxf(fileOf(large, 2, ".dxf")); }, [&] { readDxf(fileOf(small, 2, ".dxf")); });
  measure(
      tag + "sdwg read", [&] { readSdwg(fileOf(large, 2, ".sdwg")); }, [&] { readSdwg(fileOf(small, 2, ".sdwg")); });
  {
    AcDbDatabase a(false, true), b(false, true);
    a.readDwgFile(wide(fileOf(small, 2, ".sdwg")).c_str());
    b.readDwgFile(wide(fileOf(large, 2, ".sdwg")).c_str());
    const std::string out = dir + "/out.dxf", outs = dir + "/out.sdwg";
    measure(
        tag + "DXF write", [&] { b.dxfOut(wide(out).c_str()); }, [&] { a.dxfOut(wide(out).c_str()); });
    measure(
        tag + "sdwg write", [&] { b.saveAs(wide(outs).c_str()); }, [&] { a.saveAs(wide(outs).c_str()); });
  }
  if (!skipGrowthBuild)
    measure(
        tag + "build open/string",
        [&] {
          auto db = build(large, 2, true);
          dropDrawing(db);
        },
        [&] {
          auto db = build(small, 2, true);
          dropDrawing(db);
        });
}

long peakChild(const std::string& kind, const std::string& path);

// A drawing of n records as another program writes them: LINEs (read into the line class, which keeps
// their groups as read beside it, since it would write them otherwise) or records of a class the drawing
// lacks (kept as proxies). The project's empty drawing with the records spliced into ENTITIES and the seed
// above them.
std::string foreignFile(int n, const std::string& type) {
  std::string path = dir + "/foreign-" + type + std::to_string(n) + ".dxf";
  if (std::filesystem::exists(path)) return path;
  auto db = build(0, 2, false);
  const std::string empty = dir + "/foreign-empty.dxf";
  db->dxfOut(wide(empty).c_str());
  dropDrawing(db);
  std::string text;
  readFile(empty, text);
  const std::string ms = "\n  2\n*Model_Space\n";
  std::size_t blockAt = text.find(ms);
  std::size_t ownerAt = text.rfind("\n330\n", blockAt);
  std::string owner = text.substr(ownerAt + 5, text.find('\n', ownerAt + 5) - ownerAt - 5);
  std::string lines;
  lines.reserve(static_cast<std::size_t>(n) * 160);
  const unsigned long long first = 0x100000;
  char buf[256];
  for (int i = 0; i < n; ++i) {
    int len = std::snprintf(buf, sizeof buf,
                            "  0\n%s\n  5\n%llX\n330\n%s\n100\nAcDbEntity\n  8\n0\n 62\n%d\n100\nAcDbLine\n"
                            " 10\n%d.25\n 20\n%d.5\n 30\n0.0\n 11\n%d.75\n 21\n%d.125\n 31\n0.0\n",
                            type.c_str(), first + i, owner.c_str(), 1 + i % 7, i, i % 1000, i + 1, i % 997);
    lines.append(buf, static_cast<std::size_t>(len));
  }
  std::size_t entities = text.find("\n  2\nENTITIES\n");
  text.insert(entities + std::strlen("\n  2\nENTITIES\n"), lines);
  std::size_t seed = text.find("$HANDSEED\n  5\n") + std::strlen("$HANDSEED\n  5\n");
  std::snprintf(buf, sizeof buf, "%llX", first + n);
  text.replace(seed, text.find('\n', seed) - seed, buf);
  writeBytes(path, text);
  return path;
}

void foreignRows(int n, const std::string& type) {
  const std::string dxf = foreignFile(n, type), sdwg = dir + "/foreign-" + type + ".sdwg";
  const std::string tag = "foreign " + std::to_string(n) + " " + type + " ";
  measure(
      tag + "DXF read",
      [&] {
        if (!readDxf(dxf)) std::printf("  (DXF read failed)\n");
      },
      [&] { benchmark::DoNotOptimize(dxfReadBound(dxf)); }, kDxfReadTarget);
  AcDbDatabase db(false, true);
  db.dxfIn(wide(dxf).c_str());
  Groups g = loadGroups(dxf);
  const std::string out = dir + "/out.dxf", outBound = dir + "/bound.dxf";
  measure(
      tag + "DXF write", [&] { db.dxfOut(wide(out).c_str()); }, [&] { dxfWriteBound(g, outBound); }, kDxfWriteTarget);
  db.saveAs(wide(sdwg).c_str());
  std::string bytes;
  readFile(sdwg, bytes);
  measure(
      tag + "sdwg write", [&] { db.saveAs(wide(sdwg).c_str()); },
      [&] {
        benchmark::DoNotOptimize(crc32(bytes.data(), bytes.size()));
        writeBytes(dir + "/bound.sdwg", bytes);
      },
      kSdwgWriteTarget);
  measure(
      tag + "sdwg read",
      [&] {
        if (!readSdwg(sdwg)) std::printf("  (.sdwg read failed)\n");
      },
      [&] {
        std::string b;
        readFile(sdwg, b);
        benchmark::DoNotOptimize(crc32(b.data(), b.size()));
      },
      kSdwgReadTarget);
  // Peak memory: reading the DXF may take at most the file's size plus what the same drawing takes read
  // from .sdwg (each read in a process of its own).
  const long pd = peakChild("dxf", dxf), ps = peakChild("sdwg", sdwg);
  const double file = double(std::filesystem::file_size(dxf));
  std::printf(
      "peak %s: DXF read %.0f B/record, .sdwg read %.0f B/record (DXF file %.0f B/record, .sdwg file %.0f "
      "B/record); DXF peak / (file + .sdwg peak) %.2f  (target <= 1: %s)\n",
      tag.c_str(), pd / double(n), ps / double(n), file / n, double(std::filesystem::file_size(sdwg)) / n,
      pd / (file + ps), pd <= file + ps ? "met" : "missed");
  std::fflush(stdout);
}

long peakChild(const std::string& kind, const std::string& path) {
  std::string cmd = self + " --peak " + kind + " " + path;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  long bytes = -1;
  if (std::fscanf(p, "%ld", &bytes) != 1) bytes = -1;
  pclose(p);
  return bytes;
}

void peakRows(int n, int v) {
  makeFiles(n, v);
  const double vertices = double(n) * v;
  const std::string dxf = fileOf(n, v, ".dxf"), sdwg = fileOf(n, v, ".sdwg");
  long pd = peakChild("dxf", dxf), ps = peakChild("sdwg", sdwg);
  auto size = [](const std::string& f) { return double(std::filesystem::file_size(f)); };
  std::printf(
      "peak %dx%d: DXF read %.0f B/vertex (file %.0f B/vertex), .sdwg read %.0f B/vertex (file %.0f B/vertex)"
      "; DXF peak / (file + sdwg peak) %.2f\n",
      n, v, pd / vertices, size(dxf) / vertices, ps / vertices, size(sdwg) / vertices, pd / (size(dxf) + ps));
  std::fflush(stdout);
}

int peakMain(const std::string& kind, const std::string& path) {
  startModule();
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  bool ok = kind == "dxf" ? readDxf(path) : readSdwg(path);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  std::printf("%ld\n", ok ? (after.ru_maxrss - before.ru_maxrss) * 1024 : -1L);
  return ok ? 0 : 1;
}

// --- Google Benchmark rows on the 10^4 x 50 drawing ---

void BM_DxfRead(benchmark::State& state) {
  makeFiles(10000, 50);
  for (auto _ : state) benchmark::DoNotOptimize(readDxf(fileOf(10000, 50, ".dxf")));
}
void BM_DxfReadBound(benchmark::State& state) {
  makeFiles(10000, 50);
  for (auto _ : state) benchmark::DoNotOptimize(dxfReadBound(fileOf(10000, 50, ".dxf")));
}
void BM_SdwgRead(benchmark::State& state) {
  makeFiles(10000, 50);
  for (auto _ : state) benchmark::DoNotOptimize(readSdwg(fileOf(10000, 50, ".sdwg")));
}
void BM_Build(benchmark::State& state) {
  for (auto _ : state) {
    auto db = build(10000, 50, state.range(0) != 0);
    dropDrawing(db);
  }
}
BENCHMARK(BM_DxfRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DxfReadBound)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SdwgRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Build)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape): an exception ends the program
  self = std::filesystem::read_symlink("/proc/self/exe").string();
  if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return peakMain(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && (std::strcmp(argv[1], "--dxfin") == 0 || std::strcmp(argv[1], "--sdwgin") == 0)) {
    // Timed reads, one by default (dxfIn for ezdxf_compare.py; either for a profiler, repeated in one process
    // as the table's rows read).
    startModule();
    const int times = argc == 4 ? std::clamp(std::atoi(argv[3]), 1, 100) : 1;
    bool ok = true;
    for (int i = 0; i < times && ok; ++i) {
      double s = seconds([&] { ok = argv[1][2] == 'd' ? readDxf(argv[2]) : readSdwg(argv[2]); });
      std::printf("%.6f\n", ok ? s : -1.0);
    }
    return ok ? 0 : 1;
  }
  if (argc == 5 && std::strcmp(argv[1], "--write") == 0) {  // --write dxf|sdwg IN.dxf OUT: timed writes, for a profiler
    startModule();
    AcDbDatabase db(false, true);
    if (db.dxfIn(wide(argv[3]).c_str()) != Acad::eOk) return 1;
    const bool dxf = std::strcmp(argv[2], "dxf") == 0;
    for (int i = 0; i < 3; ++i) {
      double s = seconds([&] { dxf ? db.dxfOut(wide(argv[4]).c_str()) : db.saveAs(wide(argv[4]).c_str()); });
      std::printf("%.6f\n", s);
    }
    return 0;
  }
  bool quick = false, skipBig = false, gbench = false;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--runs" && i + 1 < argc) runs = std::clamp(std::atoi(argv[++i]), 1, 8);
    else if (a == "--quick") quick = true;
    else if (a == "--skip-big") skipBig = true;
    else if (a == "--gbench") gbench = true;
    else if (a == "--no-growth-build") skipGrowthBuild = true;
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else rest.push_back(argv[i]);
  }
  std::filesystem::create_directories(dir);
  startModule();
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) > 0) std::printf("load average at start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::printf("%-34s  %s  (seconds: ours/bound for each run)\n", "measure", "runs");
  const int a = quick ? 1000 : 10000, b = quick ? 10000 : 100000;
  auto wants = [](const char* group) { return only.empty() || only.find(group) != std::string::npos; };
  const bool fileGroup =
      only.empty() || !(wants("growth") || wants("build") || wants("peak") || wants("foreign") || wants("short"));
  if (fileGroup) fileRows(a, 50);
  if (fileGroup && !skipBig) fileRows(b, 50);
  if (wants("short")) shortRows(quick ? 10000 : 100000);
  if (wants("build")) buildRow(a, 50);
  if (wants("build") && !skipBig) buildRow(b, 50);
  if (wants("growth")) growthRows(quick ? 10000 : 100000, quick ? 100000 : 1000000);
  // Another program's LINEs, kept beside the line class, and records of a class the drawing lacks (proxies).
  if (wants("foreign")) foreignRows(quick ? 10000 : 100000, "LINE");
  if (wants("foreign")) foreignRows(quick ? 10000 : 100000, "OTHER_LINE");
  if (only.empty() || only == "peak") {
    peakRows(a, 50);
    if (!skipBig) peakRows(b, 50);
  }
  if (getloadavg(load, 3) > 0) std::printf("load average at end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  if (gbench) {
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  return 0;
}
